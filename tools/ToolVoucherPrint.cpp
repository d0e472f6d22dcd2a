/*
 * Turns the voucher under the header cursor into a report with two datasets, one record of
 * captions and totals and one row per line. The constructor fixes the line table and defines the
 * record's fields; each print then refills the record, reruns the lines query and snapshots both
 * into the layout. The figures for the total come from summing the fetched lines, not from the
 * header, so they agree with the rows shown.
 */
#include "tools/ToolVoucherPrint.h"

#include "core/TSDMD.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/Field.h"
#include "platform/report/widgets/ReportPreview.h"
#include "platform/report/DatasetDataSource.h"
#include "platform/report/DisplayFormat.h"

#include <QDate>
#include <QStringList>

#include <stdexcept>

ToolVoucherPrint::ToolVoucherPrint(ClientQuery& header, const QString& lineTable, const QString& layout)
    : m_header(header), m_layout(layout)
{
    // The name is spliced into the SQL text below, where a parameter cannot stand for a table, so
    // nothing but these exact, case-sensitive names gets through.
    if (!QStringList{QStringLiteral("ctpn_d"), QStringLiteral("ctpx_d"), QStringLiteral("ctdc_d")}.contains(lineTable))
        throw std::invalid_argument("tool voucher print: unknown line table");
    using orv::data::FieldType;
    for (const char* text : {"TEN_CQ1", "TEN_CQ2", "ONG_BA", "DIA_CHI", "DIEN_GIAI", "SO_CT", "THOIGIAN", "TIEN_CHU", "TIENF"})
        mThamSo.addField(QString::fromLatin1(text), FieldType::String, 400);
    mThamSo.addField(QStringLiteral("TIEN_SO"), FieldType::Currency);
    mThamSo.addField(QStringLiteral("TIEN"), FieldType::LargeInt);
    TSDMDF->Attach(qInNX);
    // The inner join drops a line whose tool code has no catalog row in the same unit, from the
    // page and from the total alike. Numbering follows id0 but has no gaps: id0 3 and 7 print as 1
    // and 2.
    qInNX.setSql(QStringLiteral(
        "SELECT ROW_NUMBER() OVER(ORDER BY a.id0) AS stt, a.id0, a.ma_ccdc AS ma_vt, b.ten_hieu AS ten_vt, b.dvt,"
        " a.sl, a.gia, a.tien FROM %1 a INNER JOIN dmccdc b ON b.ma_dv2 = a.ma_dv2 AND b.ma_hieu = a.ma_ccdc"
        " WHERE a.ma_dv2 = :PMA_DV2 AND a.id = :pid ORDER BY a.id0").arg(lineTable));
}

void ToolVoucherPrint::FillPrintParams()
{
    if (!mThamSo.isActive())
        mThamSo.open();
    // Reuses the row of an earlier run, so the record stays at one row however often the voucher
    // is printed.
    if (mThamSo.isEmpty())
        mThamSo.append();
    else
        mThamSo.edit();
    const auto header = [this](const char* name) { return m_header.fieldByName(QString::fromLatin1(name)).asString(); };
    const auto set = [this](const char* name, const QVariant& v) { mThamSo.fieldByName(QString::fromLatin1(name)).setValue(v); };
    set("TEN_CQ1", TSDMDF->M_TEN1);
    set("TEN_CQ2", TSDMDF->M_TEN2);
    for (const char* f : {"ONG_BA", "DIA_CHI", "DIEN_GIAI", "SO_CT"})
        set(f, header(f));
    // Day 5 of month 3 gives "Ngày 05 tháng 03"; a null or invalid date leaves the text empty.
    const QDate date = m_header.fieldByName(QStringLiteral("NGAY_CT")).asDate();
    set("THOIGIAN", date.isValid() ? QStringLiteral("Ngày %1 tháng %2 năm %3")
                                         .arg(PadLeft(QString::number(date.day()), 2, QLatin1Char('0')),
                                              PadLeft(QString::number(date.month()), 2, QLatin1Char('0')))
                                         .arg(date.year())
                                   : QString());

    qInNX.close();
    qInNX.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    qInNX.params().param(QStringLiteral("pid")).setAsLargeInt(m_header.fieldByName(QStringLiteral("ID")).asLargeInt());
    qInNX.open();
    orv::data::Currency sum;
    for (qInNX.first(); !qInNX.eof(); qInNX.next())
        sum += qInNX.fieldByName(QStringLiteral("TIEN")).asCurrency();
    // The fraction is cut once, after adding: lines of 10.6 and 10.6 sum to 21.2 and give 21,
    // where cutting each line first would give 20.
    m_total = sum.scaled() / orv::data::Currency::Scale;   // whole dong
    const orv::data::Currency total = orv::data::Currency::fromUnits(m_total);
    mThamSo.fieldByName(QStringLiteral("TIEN_SO")).setAsCurrency(total);
    mThamSo.fieldByName(QStringLiteral("TIEN")).setAsInteger(m_total);
    set("TIEN_CHU", AmountToWords(total));
    // "#,##0" in the program's separators, without touching the program-wide format.
    set("TIENF", orv::report::DisplayFormat::formatScaled(total.scaled(), 0, true));
    mThamSo.post();
}

orv::report::Report& ToolVoucherPrint::prepareReport()
{
    // Must come before the snapshots below, which take the rows as they stand at that moment.
    FillPrintParams();
    rPhieu.load(TSDMDF->appPath + QStringLiteral("REPORTS"), m_layout);
    rPhieu.setMemoText(QStringLiteral("txtNLB"), TSDMDF->GetSysvar(QStringLiteral("NLB")));
    rPhieu.setMemoText(QStringLiteral("txtTEN_NLB"), TSDMDF->M_HO_TEN);
    rPhieu.setMemoText(QStringLiteral("txtKTT"), TSDMDF->GetSysvar(QStringLiteral("KTT")));
    rPhieu.setMemoText(QStringLiteral("txtTEN_KTT"), TSDMDF->GetSysvar(QStringLiteral("TEN_KTT")));
    rPhieu.bindDataset(QStringLiteral("THAMSO"), orv::report::DatasetDataSource::snapshot(mThamSo));
    rPhieu.bindDataset(QStringLiteral("QInNX"), orv::report::DatasetDataSource::snapshot(qInNX));
    return rPhieu;
}

void ToolVoucherPrint::preview(QWidget* parent)
{
    orv::report::Report& report = prepareReport();
    orv::report::ReportPreview(report.startPreparation(), parent).exec();
}

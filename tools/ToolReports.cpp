#include "tools/ToolReports.h"

#include "platform/data/Currency.h"
#include "platform/data/ValueFormat.h"
#include "reports/ReportTexts.h"

#include <QStringList>

namespace ToolReports {

namespace {

QString money(qint64 amount)
{
    return orv::data::format::number(QStringLiteral(",0"), orv::data::Currency::fromUnits(amount));
}

// Closing stock of one row of the temporary tables; the tables carry no closing figure.
const char* const ClosingQuantity = "du_no1_l + ps_no_l + ps_no_l_dc - ps_co_l - ps_co_l_dc";
const char* const ClosingAmount = "du_no1 + ps_no + ps_no_dc - ps_co - ps_co_dc";

QString closingSums()
{
    return QStringLiteral("sum(%1) AS du_no2_l, sum(%2) AS du_no2")
        .arg(QLatin1String(ClosingQuantity), QLatin1String(ClosingAmount));
}

QString nonZero()
{
    return QStringLiteral(" HAVING abs(sum(%1)) + abs(sum(%2)) > 0")
        .arg(QLatin1String(ClosingQuantity), QLatin1String(ClosingAmount));
}

// Every figure with the increases and decreases including their transfer parts.
QString allSums()
{
    return QStringLiteral(
               "sum(du_no1_l) AS du_no1_l, sum(du_no1) AS du_no1,"
               " sum(ps_no_l + ps_no_l_dc) AS ps_no_l, sum(ps_no + ps_no_dc) AS ps_no,"
               " sum(ps_no_l_dc) AS ps_no_l_dc, sum(ps_no_dc) AS ps_no_dc,"
               " sum(ps_co_l + ps_co_l_dc) AS ps_co_l, sum(ps_co + ps_co_dc) AS ps_co,"
               " sum(ps_co_l_dc) AS ps_co_l_dc, sum(ps_co_dc) AS ps_co_dc, ")
        + closingSums();
}

QString groupRows(const QString& sums, bool onlyNonZero)
{
    return QStringLiteral("SELECT 0 AS loai, ma_nhom, ma_nhom AS ma_ccdc, ten_ccdc, ''::varchar AS dvt, ") + sums
        + QStringLiteral(" FROM tmp_tgccdc81 GROUP BY ma_nhom, ten_ccdc") + (onlyNonZero ? nonZero() : QString());
}

QString toolRows(const QString& sums, bool onlyNonZero)
{
    return QStringLiteral("SELECT 1 AS loai, ma_nhom, ma_ccdc, '     ' || coalesce(ten_ccdc, '') AS ten_ccdc, dvt, ")
        + sums + QStringLiteral(" FROM tmp_tgccdc8 GROUP BY ma_nhom, ma_ccdc, ten_ccdc, dvt")
        + (onlyNonZero ? nonZero() : QString());
}

}  // namespace

int comparisonOf(const QString& text)
{
    static const QStringList items = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="),
                                      QStringLiteral("Trong khoảng")};
    const int i = items.indexOf(text);
    return i < 0 ? ToolReportFilter::Ignore : i;
}

Statement listStatement(ToolListTables tables, const ToolReportFilter& f)
{
    const bool receipts = tables == ToolListTables::Receipts;
    const QString lines = receipts ? QStringLiteral("ctpn_d") : QStringLiteral("ctpx_d");
    const QString header = receipts ? QStringLiteral("ctpn_h") : QStringLiteral("ctpx_h");
    Statement s;
    QStringList where = {QStringLiteral("d.ma_dv2 = :pma_dv2"), QStringLiteral("h.ngay_ct BETWEEN :pngay1 AND :pngay2")};
    s.params = {{QStringLiteral("pma_dv2"), f.unit}, {QStringLiteral("pngay1"), f.from}, {QStringLiteral("pngay2"), f.to}};
    const struct {
        const QString& code;
        const char* condition;
        const char* param;
    } codes[] = {
        {f.departmentCode, "d.ma_pb = :pma_pb", "pma_pb"},
        {f.usingUnitCode, "d.ma_dvsd = :pma_dvsd", "pma_dvsd"},
        {f.toolCode, "d.ma_ccdc = :pma_ccdc", "pma_ccdc"},
        // A prefix by its length, not LIKE: '_' and '%' in a code are plain characters.
        {f.groupCode, "left(dmccdc.ma_nhom, length(:pma_nhom)) = :pma_nhom", "pma_nhom"},
    };
    for (const auto& c : codes) {
        if (c.code.trimmed().isEmpty())
            continue;
        where << QString::fromLatin1(c.condition);
        s.params.append({QString::fromLatin1(c.param), c.code.trimmed()});
    }
    switch (f.comparison) {
    case ToolReportFilter::Equal: where << QStringLiteral("d.tien = :ptien1"); break;
    case ToolReportFilter::AtLeast: where << QStringLiteral("d.tien >= :ptien1"); break;
    case ToolReportFilter::AtMost: where << QStringLiteral("d.tien <= :ptien1"); break;
    case ToolReportFilter::Between: where << QStringLiteral("d.tien BETWEEN :ptien1 AND :ptien2"); break;
    default: break;
    }
    if (f.comparison >= ToolReportFilter::Equal && f.comparison <= ToolReportFilter::Between)
        s.params.append({QStringLiteral("ptien1"), f.amount1});
    if (f.comparison == ToolReportFilter::Between)
        s.params.append({QStringLiteral("ptien2"), f.amount2});

    s.sql = QStringLiteral(
                "SELECT h.so_ct, h.ngay_ct, h.dien_giai, d.id0, d.ma_pb, dmpb.ten_hieu AS ten_pb, d.ma_ccdc,"
                " dmccdc.ten_hieu AS ten_ccdc, dmccdc.dvt, d.sl, d.gia, d.tien"
                " FROM %1 d JOIN %2 h ON h.ma_dv2 = d.ma_dv2 AND h.id = d.id"
                " LEFT JOIN dmpb ON dmpb.ma_dv2 = d.ma_dv2 AND dmpb.ma_hieu = d.ma_pb"
                " LEFT JOIN dmccdc ON dmccdc.ma_dv2 = d.ma_dv2 AND dmccdc.ma_hieu = d.ma_ccdc WHERE ")
                .arg(lines, header)
        + where.join(QStringLiteral(" AND "))
        + (f.byDepartment ? QStringLiteral(" ORDER BY d.ma_pb, h.ngay_ct, d.id0") : QStringLiteral(" ORDER BY h.ngay_ct, d.id0"));
    return s;
}

QString description(const ToolReportFilter& f, bool withAmount)
{
    const QString each = QStringLiteral("Số tiền /01 CCDC ");
    QString lines;
    if (withAmount) {
        switch (f.comparison) {
        case ToolReportFilter::Equal: lines = each + QStringLiteral("bằng ") + money(f.amount1); break;
        case ToolReportFilter::AtLeast:
            lines = each + QStringLiteral("từ ") + money(f.amount1) + QStringLiteral(" đồng trở lên");
            break;
        case ToolReportFilter::AtMost:
            lines = each + QStringLiteral("từ ") + money(f.amount1) + QStringLiteral(" đồng trở xuống");
            break;
        case ToolReportFilter::Between:
            lines = each + QStringLiteral("từ ") + money(f.amount1) + QStringLiteral(" đến ") + money(f.amount2)
                + QStringLiteral(" đồng");
            break;
        default: break;
        }
    }
    ReportTexts::appendLine(lines, QStringLiteral("Nhóm CCDC: "), f.groupCode, f.groupName);
    ReportTexts::appendLine(lines, QStringLiteral("Mã CCDC: "), f.toolCode, f.toolName);
    ReportTexts::appendLine(lines, QStringLiteral("Đơn vị quản lý: "), f.departmentCode, f.departmentName);
    ReportTexts::appendLine(lines, QStringLiteral("Đối tượng sử dụng: "), f.usingUnitCode, f.usingUnitName);
    return lines;
}

QString stockQuery(int loaiSl, int loaiBc)
{
    switch (loaiSl) {
    case 1:
    case 2: {
        const bool onlyNonZero = loaiSl == 2;
        const QString sums = onlyNonZero ? closingSums() : allSums();
        if (loaiBc == 2)
            return groupRows(sums, onlyNonZero) + QStringLiteral(" ORDER BY ma_nhom");
        return groupRows(sums, onlyNonZero) + QStringLiteral(" UNION ALL ") + toolRows(sums, onlyNonZero)
            + QStringLiteral(" ORDER BY ma_nhom, loai, ma_ccdc");
    }
    case 3:
        return QStringLiteral("SELECT ma_ccdc, ten_ccdc, dvt, ") + closingSums()
            + QStringLiteral(" FROM tmp_tgccdc8 GROUP BY ma_ccdc, ten_ccdc, dvt") + nonZero()
            + QStringLiteral(" ORDER BY ma_ccdc, ten_ccdc");
    case 4:
        return QStringLiteral("SELECT t.ma_pb, dmpb.ten_hieu AS ten_pb, ")
            + closingSums()
            + QStringLiteral(" FROM tmp_tgccdc8 t LEFT JOIN dmpb ON dmpb.ma_dv2 = t.ma_dv2 AND dmpb.ma_hieu = t.ma_pb"
                             " GROUP BY t.ma_pb, dmpb.ten_hieu")
            + nonZero() + QStringLiteral(" ORDER BY t.ma_pb, dmpb.ten_hieu");
    default: return {};
    }
}

QString stockTotalsQuery()
{
    return QStringLiteral("SELECT ") + allSums() + QStringLiteral(" FROM tmp_tgccdc8");
}

QString stockFunctionCall()
{
    return QStringLiteral(
        "SELECT * FROM public.pv_tg_ccdc(:pma_dv2, :pngay1, :pngay2, :pma_pb, :pma_dvsd, :pma_nhom, :pma_ccdc)");
}

QString inventoryFileName(const std::function<int()>& letter)
{
    QString name = QStringLiteral("T");
    for (int i = 0; i < 19; ++i)
        name += QChar(u'A' + letter() % 26);
    return name + QStringLiteral(".XLSX");
}

}  // namespace ToolReports

/*
 * Connects a voucher's boxes to its header and line queries, prices lines from the stock, and puts
 * the user back on the same line when the header enters edit. The derived form creates its widgets
 * first and then calls setUpAverageCost once, which binds the fields before it hands the boxes to
 * the voucher setup. From then on, leaving a box runs a step of m_pricing, which calls back into
 * GetAverageCost when it needs a price. The position is carried between the two header events in
 * pRecNo.
 */
#include "tools/AverageCostVoucherForm.h"

#include "core/TSDMD.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

AverageCostVoucherForm::AverageCostVoucherForm(ToolVoucherKind kind, QWidget* owner)
    : ToolVoucherForm(std::move(kind), owner), m_headerSource(new orv::data::DataSource(this)),
      m_lineSource(new orv::data::DataSource(this)), m_lookups(this),
      m_pricing([this](const QString& maPb, const QString& maCcdc) { return GetAverageCost(maPb, maCcdc); })
{
    TSDMDF->Attach(qdTon);
    // A SUM without GROUP BY returns one row even when nothing matches, with both sums null.
    // GetAverageCost therefore has to test for null as well as for an empty result.
    qdTon.setSql(QStringLiteral("SELECT SUM(sl) AS sl, SUM(tien) AS tien FROM duccdctt"
                                " WHERE ma_dv2 = :pma_dv2 AND ma_pb = :pma_pb AND ma_ccdc = :pma_ccdc"));
    // Putting the header into edit must leave the user on the line they were on, in edit.
    headerQuery().on.beforeEdit = [this](orv::data::Dataset&) {
        pRecNo = linesQuery().isActive() && !linesQuery().isEmpty() ? linesQuery().recNo() : -1;
    };
    headerQuery().on.afterEdit = [this](orv::data::Dataset&) {
        // While a post is running, the line is neither moved nor put back into edit.
        if (pPosting)
            return;
        ClientQuery& lines = linesQuery();
        // Record numbers count from 1 here, so the -1 saved for a closed or empty line query skips
        // the restore.
        if (pRecNo > 0 && lines.isActive()) {
            // The move comes before edit(), which acts on whatever record is current.
            if (lines.recNo() != pRecNo)
                lines.setRecNo(pRecNo);
            if (!lines.isEditing())
                lines.edit();
        }
        pRecNo = -1;
    };
}

orv::data::Currency AverageCostVoucherForm::GetAverageCost(const QString& maPb, const QString& maCcdc)
{
    // The query is closed first so that open() runs it again with the new parameters rather than
    // keeping the previous tool's row.
    qdTon.close();
    qdTon.params().param(QStringLiteral("pma_dv2")).setAsString(TSDMDF->M_MA_DV2);
    qdTon.params().param(QStringLiteral("pma_pb")).setAsString(maPb);
    qdTon.params().param(QStringLiteral("pma_ccdc")).setAsString(maCcdc);
    qdTon.open();
    orv::data::Currency cost;
    // A null quantity leaves the cost at its default. With sums of 4 and 1,000 the cost is 250; a
    // sum of 0 is handled inside AverageCost::of, so no division by zero arises.
    if (!qdTon.isEmpty() && !qdTon.fieldByName(QStringLiteral("sl")).isNull())
        cost = AverageCost::of(qdTon.fieldByName(QStringLiteral("sl")).asCurrency(),
                               qdTon.fieldByName(QStringLiteral("tien")).asCurrency());
    qdTon.close();
    return cost;
}

void AverageCostVoucherForm::setUpAverageCost(const AverageCostBoxes& b, const QList<QPair<QLineEdit*, const char*>>& moreLineFields,
                                              const QList<VoucherCodeBox>& moreCodes)
{
    // Dropping the two-letter prefix keeps the names paired: a query named qdCtdc_h gets a source
    // named dsCtdc_h.
    m_headerSource->setObjectName(QStringLiteral("ds") + headerQuery().objectName().mid(2));
    m_lineSource->setObjectName(QStringLiteral("ds") + linesQuery().objectName().mid(2));
    bindToolEditors(m_headerSource, {{b.soCt, "SO_CT"}, {b.ngayCt, "NGAY_CT"}, {b.ongBa, "ONG_BA"}, {b.diaChi, "DIA_CHI"},
                                     {b.dienGiai, "DIEN_GIAI"}});
    bindToolEditors(m_lineSource, {{b.maPb, "MA_PB"}, {b.tenPb, "TEN_PB"}, {b.maDvsd, "MA_DVSD"}, {b.tenDvsd, "TEN_DVSD"},
                                   {b.maCcdc, "MA_CCDC"}, {b.tenCcdc, "TEN_CCDC"}, {b.dvt, "DVT"}, {b.sl, "SL"},
                                   {b.gia, "GIA"}, {b.tien, "TIEN"}});
    bindToolEditors(m_lineSource, moreLineFields);
    for (orv::data::DbEdit* code : {b.soCt, b.maPb, b.maDvsd, b.maCcdc})
        code->setUpperCase(true);
    for (orv::data::DbEdit* name : {b.tenPb, b.tenDvsd, b.tenCcdc, b.dvt})
        name->setEditorReadOnly(true);
    for (orv::data::DbNumberEdit* n : {b.sl, b.gia}) {
        n->setDisplayFormat(QStringLiteral(",0.00;(,0.00)"));
        n->setEditFormat(QStringLiteral("0.00"));
    }
    // Only the display drops the decimals. After priceLeft the field can still hold four of them.
    b.tien->setDisplayFormat(QStringLiteral(",0;(,0)"));
    b.tien->setEditFormat(QStringLiteral("0"));
    setUpToolLinesGrid(b.grid, m_lineSource);

    // The handlers capture b by value: it is a reference to a struct the caller may build just for
    // this call, and they run long after it has ended. The copy holds only pointers, so the
    // widgets must outlive the handlers. Both price steps read the box texts, not the fields.
    QList<VoucherCodeBox> codes{
        {b.maPb, m_lookups.LuPB, QStringLiteral("Chọn đơn vị quản lý"), true, QStringLiteral("MA_PB"), QStringLiteral("TEN_PB"),
         [this, b] { m_pricing.unitLeft(linesQuery(), b.maPb->text(), b.maCcdc->text()); }},
        {b.maDvsd, m_lookups.luDVTS, QStringLiteral("Chọn đối tượng sử dụng"), false, QStringLiteral("MA_DVSD"),
         QStringLiteral("TEN_DVSD"), {}},
        {b.maCcdc, m_lookups.luCCDC, QStringLiteral("Chọn công cụ, dụng cụ"), true, QStringLiteral("MA_CCDC"),
         QStringLiteral("TEN_CCDC"), [this, b] { m_pricing.toolLeft(linesQuery(), b.maPb->text(), b.maCcdc->text()); }}};
    codes << moreCodes;
    setUpVoucher(m_headerSource, m_lineSource, b.ngayCt, b.soCt, b.tien, {}, codes, b.grid);
    onLineExit(b.sl, [this] { m_pricing.quantityLeft(linesQuery()); });
    onLineExit(b.gia, [this] { m_pricing.priceLeft(linesQuery()); });
    headerQuery().on.afterOpen = [](orv::data::Dataset& ds) { showToolHeaderColumns(ds); };
}

void AverageCostVoucherForm::showLinesForGrid()
{
    showToolGridColumns(linesQuery());
}

/*
 * Describes the receipt voucher of tools as data and builds the form that edits it. receiptKind
 * gathers the tables, SQL, checks and recalculation in one value without needing a form, so it can
 * be handed to the base constructor. The constructor body then loads the panel, binds the boxes to
 * the header and line sources, and only after that calls setUpVoucher. Here the price box is
 * read-only and the line is worked out by ReceiptPricing::recalc, with no average cost fetched.
 */
#include "tools/CTPN.h"

#include "tools/ToolVoucherPrint.h"
#include "tools/ToolLinePricing.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_CTPN.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>



// The table name is put into the text because SQL cannot bind a table as a parameter, while ma_dv2
// and id stay bound. With "ctpn_d" the clause reads "FROM ctpn_d l". The name goes in unquoted, so
// pass a plain identifier. Every catalogue join matches on ma_dv2 as well as the code, since the
// same code may exist under another ma_dv2, and is outer so that a line with an unknown code still
// appears.
QString TCTPNForm::linesSql(const QString& table)
{
    // The columns in the order the list window shows them.
    return QStringLiteral(
               "SELECT l.ma_ccdc, dmccdc.ten_hieu AS ten_ccdc, dmccdc.dvt, l.sl, l.gia, l.tien,"
               " l.ma_dvsd, dmdvts.ten_hieu AS ten_dvsd, dmpb.ten_hieu AS ten_pb, l.ma_pb,"
               " l.ma_dv2, l.id, l.id0, l.vat, l.gia0, l.tien0, l.tien_vat"
               " FROM %1 l"
               " LEFT OUTER JOIN dmpb ON dmpb.ma_dv2 = l.ma_dv2 AND dmpb.ma_hieu = l.ma_pb"
               " LEFT OUTER JOIN dmdvts ON dmdvts.ma_dv2 = l.ma_dv2 AND dmdvts.ma_hieu = l.ma_dvsd"
               " LEFT OUTER JOIN dmccdc ON dmccdc.ma_dv2 = l.ma_dv2 AND dmccdc.ma_hieu = l.ma_ccdc"
               " WHERE  l.ma_dv2 = :ma_dv2 and l.id = :id ORDER BY  id0")
        .arg(table);
}

ToolVoucherKind TCTPNForm::receiptKind()
{
    ToolVoucherKind k;
    k.headerTable = QStringLiteral("ctpn_h");
    k.lineTable = QStringLiteral("ctpn_d");
    k.headerName = QStringLiteral("qdCtpn_h");
    k.lineName = QStringLiteral("qdCtpn_d");
    // The columns in the order the list window shows them.
    k.lineSql = linesSql(k.lineTable);
    // These four are selected from the joined catalogues, not from the line table, and must match
    // the aliases in linesSql.
    k.joinedLineFields = {QStringLiteral("ten_pb"), QStringLiteral("ten_dvsd"), QStringLiteral("ten_ccdc"), QStringLiteral("dvt")};
    k.entryControls = {QStringLiteral("txtSo_Ct"), QStringLiteral("txtNgay_Ct"), QStringLiteral("txtMa_Dvsd"),
                       QStringLiteral("txtOng_Ba"), QStringLiteral("txtDia_Chi"), QStringLiteral("txtDien_Giai"),
                       QStringLiteral("txtMa_Pb"), QStringLiteral("txtMa_Ccdc"), QStringLiteral("txtSl"),
                       QStringLiteral("txtGia0"), QStringLiteral("txtVat"), QStringLiteral("txtTien")};
    // Each test returns true when the line is at fault, and carries the message and the box that
    // go with it. The last one needs both values to be zero: a line with quantity 0 and amount 500
    // passes, as does one with quantity 5 and amount 0.
    k.lineRules.checks = {
        {QStringLiteral("Chưa vào đơn vị quản lý"), QStringLiteral("txtMa_Pb"),
         [](const orv::data::Dataset& d) { return isBlank(d, QStringLiteral("MA_PB")); }},
        {QStringLiteral("Chưa vào mã công cụ, dụng cụ"), QStringLiteral("txtMa_CCDC"),
         [](const orv::data::Dataset& d) { return isBlank(d, QStringLiteral("MA_CCDC")); }},
        {QStringLiteral("Chưa vào số lượng hoặc số tiền"), QStringLiteral("txtSl"),
         [](const orv::data::Dataset& d) { return isZero(d, QStringLiteral("SL")) && isZero(d, QStringLiteral("TIEN")); }},
    };
    // The using unit has no check above, so a line may leave it blank.
    k.lineRules.nullWhenBlank = {QStringLiteral("MA_DVSD")};
    k.copiedOnNewLine = {QStringLiteral("MA_PB"), QStringLiteral("TEN_PB")};
    k.copiedWhenNotZero = {QStringLiteral("VAT")};
    // The function receives the dataset as an argument and captures nothing, so the kind can be
    // built before any form exists.
    k.recalc = [](orv::data::Dataset& lines) { ReceiptPricing::recalc(lines); };
    return k;
}

// The base is built first, from the kind alone. The boxes exist only after setupUi in the body, so
// every binding has to stay below that call.
TCTPNForm::TCTPNForm(QWidget* owner)
    : ToolVoucherForm(receiptKind(), owner), ui(new Ui::TCTPNPanel), m_headerSource(new orv::data::DataSource(this)),
      m_lineSource(new orv::data::DataSource(this)), m_lookups(this)
{
    setObjectName(QStringLiteral("TCTPNForm"));
    setWindowTitle(QStringLiteral("Nhập chứng từ tăng mới công cụ, dụng cụ"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    m_headerSource->setObjectName(QStringLiteral("dsCtpn_h"));
    m_lineSource->setObjectName(QStringLiteral("dsCtpn_d"));

    bindToolEditors(m_headerSource, {{ui->txtSo_Ct, "SO_CT"}, {ui->txtNgay_Ct, "NGAY_CT"}, {ui->txtOng_Ba, "ONG_BA"},
                                     {ui->txtDia_Chi, "DIA_CHI"}, {ui->txtDien_Giai, "DIEN_GIAI"}});
    bindToolEditors(m_lineSource, {{ui->txtMa_Pb, "MA_PB"}, {ui->txtTen_Pb, "TEN_PB"}, {ui->txtMA_DVSD, "MA_DVSD"},
                                   {ui->txtTEN_DVSD, "TEN_DVSD"}, {ui->txtMa_CCDC, "MA_CCDC"}, {ui->txtTen_CCDC, "TEN_CCDC"},
                                   {ui->txtDvt, "DVT"}, {ui->txtSl, "SL"}, {ui->txtGia0, "GIA0"}, {ui->txtVat, "VAT"},
                                   {ui->txtGia, "GIA"}, {ui->txtTien, "TIEN"}});
    for (orv::data::DbEdit* code : {ui->txtSo_Ct, ui->txtMa_Pb, ui->txtMA_DVSD, ui->txtMa_CCDC})
        code->setUpperCase(true);
    for (orv::data::DbEdit* name : {ui->txtTen_Pb, ui->txtTEN_DVSD, ui->txtTen_CCDC, ui->txtDvt})
        name->setEditorReadOnly(true);
    // GIA is shown but not typed on a receipt; the user enters GIA0 and VAT instead. In the
    // average-cost vouchers GIA is the box that is typed.
    ui->txtGia->setEditorReadOnly(true);
    for (orv::data::DbNumberEdit* n : {ui->txtSl, ui->txtGia0, ui->txtGia}) {
        n->setDisplayFormat(QStringLiteral(",0.00;(,0.00)"));
        n->setEditFormat(QStringLiteral("0.00"));
    }
    ui->txtVat->setDisplayFormat(QStringLiteral("0"));
    // Two characters keep the rate to 99 at most.
    ui->txtVat->setMaxLength(2);
    ui->txtTien->setDisplayFormat(QStringLiteral(",0;(,0)"));
    ui->txtTien->setEditFormat(QStringLiteral("0"));
    setUpToolLinesGrid(ui->GrdBaseDm, m_lineSource);

    // Quantity, GIA0 and VAT are passed as a list of their own, which the average-cost vouchers
    // leave empty. The code boxes have empty handlers in turn, because choosing a unit or a tool
    // fetches no price here.
    setUpVoucher(m_headerSource, m_lineSource, ui->txtNgay_Ct, ui->txtSo_Ct, ui->txtTien, {ui->txtSl, ui->txtGia0, ui->txtVat},
                 {{ui->txtMa_Pb, m_lookups.LuPB, QStringLiteral("Chọn đơn vị quản lý"), true, QStringLiteral("MA_PB"), QStringLiteral("TEN_PB"), {}},
                  {ui->txtMA_DVSD, m_lookups.luDVTS, QStringLiteral("Chọn đối tượng sử dụng"), false, QStringLiteral("MA_DVSD"),
                   QStringLiteral("TEN_DVSD"), {}},
                  {ui->txtMa_CCDC, m_lookups.luCCDC, QStringLiteral("Chọn công cụ, dụng cụ"), true, QStringLiteral("MA_CCDC"),
                   QStringLiteral("TEN_CCDC"), {}}},
                 ui->GrdBaseDm);
    // Set as a handler rather than called once, so that the columns are arranged again each time
    // the header query opens.
    headerQuery().on.afterOpen = [](orv::data::Dataset& ds) { showToolHeaderColumns(ds); };
    resize(1000, 640);
}

TCTPNForm::~TCTPNForm()
{
    // The panel's widgets are freed by their Qt parents; this releases only the struct that points
    // to them.
    delete ui;
}

void TCTPNForm::showLinesForGrid()
{
    // The grid and the list window show the same line query with different columns, so each view
    // has to set its own before it is used.
    showToolGridColumns(linesQuery());
}

void TCTPNForm::showLinesForList()
{
    showToolListColumns(linesQuery());
}

void TCTPNForm::PrintVoucher()
{
    // The print object is local, so it lasts only until preview returns.
    ToolVoucherPrint print(headerQuery());
    print.preview(this);
}

/*
 * Records tools being written off, reusing the receipt's voucher machinery with its own tables and
 * print layout. The kind is built first from the receipt's and handed to the base form, whose
 * header and line queries the rest works on. The constructor adds what is particular here, the
 * reason buttons and the sale amount, and passes the other boxes to the average-cost setup.
 */
#include "tools/CTPX.h"

#include "tools/CTPN.h"
#include "tools/ToolVoucherPrint.h"

#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "ui_CTPX.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

ToolVoucherKind TCTPXForm::writeOffKind()
{
    // Fields not assigned below keep the receipt's values, so a change to the receipt's kind
    // reaches this voucher too.
    ToolVoucherKind k = TCTPNForm::receiptKind();
    k.headerTable = QStringLiteral("ctpx_h");
    k.lineTable = QStringLiteral("ctpx_d");
    k.headerName = QStringLiteral("qdCtpx_h");
    k.lineName = QStringLiteral("qdCtpx_d");
    // Must follow the change of lineTable: the statement is made for the table named there, and
    // the copied kind still carries the receipt's.
    k.lineSql = TCTPNForm::linesSql(k.lineTable);
    k.entryControls = {QStringLiteral("txtSo_Ct"), QStringLiteral("txtNgay_Ct"), QStringLiteral("txtMa_Dvsd"),
                       QStringLiteral("txtOng_Ba"), QStringLiteral("txtDia_Chi"), QStringLiteral("txtDien_Giai"),
                       QStringLiteral("txtMa_Pb"), QStringLiteral("txtMa_Ccdc"), QStringLiteral("txtSl"),
                       QStringLiteral("txtGia"), QStringLiteral("txtTien")};
    k.copiedOnNewLine = {QStringLiteral("MA_PB"), QStringLiteral("TEN_PB"), QStringLiteral("MA_DVSD"), QStringLiteral("TEN_DVSD")};
    // The receipt's list and its price recalculation would otherwise carry over with the copied
    // kind.
    k.copiedWhenNotZero.clear();
    k.recalc = nullptr;
    k.newLineFocus = QStringLiteral("txtMa_Pb");
    return k;
}

TCTPXForm::TCTPXForm(QWidget* owner) : AverageCostVoucherForm(writeOffKind(), owner), ui(new Ui::TCTPXPanel)
{
    setObjectName(QStringLiteral("TCTPXForm"));
    setWindowTitle(QStringLiteral("Nhập chứng ghi giảm công cụ, dụng cụ"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);

    // The click handler below compares an item's value, not its position: "Bán" has value 1 and
    // opens the sale amount, while 0, 2 and 3 close it.
    ui->opLy_Do->setItems({{0, QStringLiteral("Thanh lý")}, {1, QStringLiteral("Bán")}, {2, QStringLiteral("Tiêu hủy")},
                           {3, QStringLiteral("Mất mát")}},
                          4);
    ui->opLy_Do->setDataSource(m_headerSource);
    ui->opLy_Do->setFieldName(QStringLiteral("LY_DO"));
    bindToolEditors(m_headerSource, {{ui->txtTien_Ban, "TIEN_BAN"}});
    ui->txtTien_Ban->setDisplayFormat(QStringLiteral(",0;(,0)"));
    ui->txtTien_Ban->setEditFormat(QStringLiteral("0"));
    // Only a click on a reason opens or closes the sale amount; moving between vouchers
    // leaves it as it is, and a typed amount stays.
    for (int i = 0; i < ui->opLy_Do->items().size(); ++i)
        connect(ui->opLy_Do->button(i), &QRadioButton::clicked, this,
                [this, i] { ui->txtTien_Ban->setEnabled(ui->opLy_Do->items().at(i).value.toInt() == 1); });

    setUpAverageCost({ui->txtSo_Ct, ui->txtOng_Ba, ui->txtDia_Chi, ui->txtDien_Giai, ui->txtNgay_Ct, ui->txtMa_Pb, ui->txtTen_Pb,
                      ui->txtMA_DVSD, ui->txtTEN_DVSD, ui->txtMa_CCDC, ui->txtTen_CCDC, ui->txtDvt, ui->txtSl, ui->txtGia,
                      ui->txtTien, ui->GrdBaseDm},
                     {}, {});
    addSaveExit(ui->txtTien_Ban);
    resize(1000, 640);
}

TCTPXForm::~TCTPXForm()
{
    delete ui;
}

void TCTPXForm::showLinesForList()
{
    showToolListColumns(linesQuery());
}

void TCTPXForm::PrintVoucher()
{
    ToolVoucherPrint print(headerQuery(), QStringLiteral("ctpx_d"), QString::fromLatin1(ToolVoucherPrint::WriteOffLayout));
    print.preview(this);
}

/*
 * Builds the transfer voucher by taking the write-off's kind and adding a destination to it. The
 * static kind goes to the base constructor, which needs the tables and SQL before the form has
 * widgets; the constructor body then creates the panel and passes its boxes to setUpAverageCost.
 * The destination boxes travel as extra fields and extra code boxes, so the shared pricing code
 * never sees them.
 */
#include "tools/CTDC.h"

#include "tools/CTPX.h"

#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_CTDC.h"

#include <QVBoxLayout>

ToolVoucherKind TCTDCForm::transferKind()
{
    // Whatever is not replaced below stays as the write-off has it, so a change to writeOffKind
    // also reaches transfers. Lists are extended with <<, because plain assignment would drop the
    // write-off's entries.
    ToolVoucherKind k = TCTPXForm::writeOffKind();
    k.headerTable = QStringLiteral("ctdc_h");
    k.lineTable = QStringLiteral("ctdc_d");
    k.headerName = QStringLiteral("qdCtdc_h");
    k.lineName = QStringLiteral("qdCtdc_d");
    // The columns in the order the list window shows them.
    k.lineSql = QStringLiteral(
        "SELECT l.ma_ccdc, dmccdc.ten_hieu AS ten_ccdc, dmccdc.dvt, l.sl, l.gia, l.tien,"
        " l.ma_dvsd, dmdvts.ten_hieu AS ten_dvsd, dmpb.ten_hieu AS ten_pb, l.ma_pb,"
        " l.ma_pb2, dmpb2.ten_hieu AS ten_pb2, l.ma_dvsd2, dmdvts2.ten_hieu AS ten_dvsd2,"
        " l.ma_dv2, l.id, l.id0, l.vat"
        " FROM ctdc_d l"
        " LEFT OUTER JOIN dmpb ON dmpb.ma_dv2 = l.ma_dv2 AND dmpb.ma_hieu = l.ma_pb"
        " LEFT OUTER JOIN dmpb dmpb2 ON dmpb2.ma_dv2 = l.ma_dv2 AND dmpb2.ma_hieu = l.ma_pb2"
        " LEFT OUTER JOIN dmdvts ON dmdvts.ma_dv2 = l.ma_dv2 AND dmdvts.ma_hieu = l.ma_dvsd"
        " LEFT OUTER JOIN dmdvts dmdvts2 ON dmdvts2.ma_dv2 = l.ma_dv2 AND dmdvts2.ma_hieu = l.ma_dvsd2"
        " LEFT OUTER JOIN dmccdc ON dmccdc.ma_dv2 = l.ma_dv2 AND dmccdc.ma_hieu = l.ma_ccdc"
        " WHERE  l.ma_dv2 = :ma_dv2 and l.id = :id ORDER BY  id0");
    // These two names come from the second joins of dmpb and dmdvts, under the aliases dmpb2 and
    // dmdvts2. The joins are outer, so a line with no destination using unit still loads, with a
    // null name.
    k.joinedLineFields << QStringLiteral("ten_pb2") << QStringLiteral("ten_dvsd2");
    k.entryControls << QStringLiteral("txtMa_Pb2") << QStringLiteral("txtMa_Dvsd2");
    k.lineRules.nullWhenBlank << QStringLiteral("MA_DVSD2");
    // Each code is listed with its name, so a new line does not show a code beside an empty name.
    k.copiedOnNewLine << QStringLiteral("MA_PB2") << QStringLiteral("TEN_PB2") << QStringLiteral("MA_DVSD2")
                      << QStringLiteral("TEN_DVSD2");
    k.newLineFocus = QStringLiteral("txtMa_pb2");
    k.printable = false;
    return k;
}

TCTDCForm::TCTDCForm(QWidget* owner) : AverageCostVoucherForm(transferKind(), owner), ui(new Ui::TCTDCPanel)
{
    setObjectName(QStringLiteral("TCTDCForm"));
    setWindowTitle(QStringLiteral("Nhập chứng từ điều chuyển công cụ, dụng cụ"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    // The ui pointers are set only here, so nothing above may use a box, and setUpAverageCost has
    // to come later.
    ui->setupUi(panel);
    layout->addWidget(panel);

    for (orv::data::DbEdit* code : {ui->txtMa_pb2, ui->txtMa_Dvsd2})
        code->setUpperCase(true);
    // The names follow from the codes through the joins, so they are shown but not typed. The
    // shared setup formats only the boxes in AverageCostBoxes, which is why the destination's are
    // handled here.
    for (orv::data::DbEdit* name : {ui->txtTen_Pb2, ui->txtten_dvsd2})
        name->setEditorReadOnly(true);
    // The destination is checked only as its boxes are left; it enters neither the price nor
    // the save's checks.
    setUpAverageCost({ui->txtSo_Ct, ui->txtOng_Ba, ui->txtDia_Chi, ui->txtDien_Giai, ui->txtNgay_Ct, ui->txtMa_Pb, ui->txtTen_Pb,
                      ui->txtMA_DVSD, ui->txtTEN_DVSD, ui->txtMa_CCDC, ui->txtTen_CCDC, ui->txtDvt, ui->txtSl, ui->txtGia,
                      ui->txtTien, ui->GrdBaseDm},
                     {{ui->txtMa_pb2, "MA_PB2"}, {ui->txtTen_Pb2, "TEN_PB2"}, {ui->txtMa_Dvsd2, "MA_DVSD2"},
                      {ui->txtten_dvsd2, "TEN_DVSD2"}},
                     {{ui->txtMa_pb2, m_lookups.LuPB, QStringLiteral("Chọn đơn vị quản lý điều chuyển đến"), true,
                       QStringLiteral("MA_PB2"), QStringLiteral("TEN_PB2"), {}},
                      {ui->txtMa_Dvsd2, m_lookups.luDVTS, QStringLiteral("Chọn đối tượng sử dụng điêuc huyển đến"), false,
                       QStringLiteral("MA_DVSD2"), QStringLiteral("TEN_DVSD2"), {}}});
    resize(1000, 680);
}

TCTDCForm::~TCTDCForm()
{
    // Frees only the struct of pointers; the widgets belong to the panel and go with their Qt
    // parents. The destructor is in this file because the header only declares the Ui class, and
    // delete needs its full type.
    delete ui;
}

void TCTDCForm::showLinesForList()
{
    // The first text of each entry has to match a column name in the transfer's lineSql.
    showToolListColumns(linesQuery(), {{"ma_pb2", "Mã đơn vị QL điều chuyển đến", nullptr},
                                       {"ten_pb2", "Tên đơn vị QL điều chuyển đến", nullptr},
                                       {"ma_dvsd2", "Mã đối tượng SD điều chuyển đến", nullptr},
                                       {"ten_dvsd2", "Tên đối tượng SD điều chuyển đến", nullptr}});
}

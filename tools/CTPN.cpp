#include "tools/CTPN.h"

#include "tools/DMCCDCEdit.h"
#include "tools/ReceiptPrint.h"
#include "tools/ToolLinePricing.h"

#include "core/TSDMD.h"
#include "framework/catalogs/DMPBEdit.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_CTPN.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

struct Column {
    const char* field;
    const char* label;
    const char* format;
};

/// Shows exactly `columns` of `ds`, in the dataset's order, under their labels.
void showColumns(orv::data::Dataset& ds, const QList<Column>& columns)
{
    for (int i = 0; i < ds.fieldCount(); ++i)
        ds.field(i)->visible = false;
    for (const Column& c : columns)
        if (orv::data::Field* f = ds.findField(QString::fromLatin1(c.field))) {
            f->visible = true;
            f->setDisplayLabel(QString::fromUtf8(c.label));
            if (c.format)
                f->displayFormat = QString::fromLatin1(c.format);
        }
}

}  // namespace

ToolVoucherKind TCTPNForm::receiptKind()
{
    ToolVoucherKind k;
    k.headerTable = QStringLiteral("ctpn_h");
    k.lineTable = QStringLiteral("ctpn_d");
    k.headerName = QStringLiteral("qdCtpn_h");
    k.lineName = QStringLiteral("qdCtpn_d");
    // The columns in the order the list window shows them.
    k.lineSql = QStringLiteral(
        "SELECT ctpn_d.ma_ccdc, dmccdc.ten_hieu AS ten_ccdc, dmccdc.dvt, ctpn_d.sl, ctpn_d.gia, ctpn_d.tien,"
        " ctpn_d.ma_dvsd, dmdvts.ten_hieu AS ten_dvsd, dmpb.ten_hieu AS ten_pb, ctpn_d.ma_pb,"
        " ctpn_d.ma_dv2, ctpn_d.id, ctpn_d.id0, ctpn_d.vat, ctpn_d.gia0, ctpn_d.tien0, ctpn_d.tien_vat"
        " FROM ctpn_d"
        " LEFT OUTER JOIN dmpb ON dmpb.ma_dv2 = ctpn_d.ma_dv2 AND dmpb.ma_hieu = ctpn_d.ma_pb"
        " LEFT OUTER JOIN dmdvts ON dmdvts.ma_dv2 = ctpn_d.ma_dv2 AND dmdvts.ma_hieu = ctpn_d.ma_dvsd"
        " LEFT OUTER JOIN dmccdc ON dmccdc.ma_dv2 = ctpn_d.ma_dv2 AND dmccdc.ma_hieu = ctpn_d.ma_ccdc"
        " WHERE  ctpn_d.ma_dv2 = :ma_dv2 and ctpn_d.id = :id ORDER BY  id0");
    k.joinedLineFields = {QStringLiteral("ten_pb"), QStringLiteral("ten_dvsd"), QStringLiteral("ten_ccdc"), QStringLiteral("dvt")};
    k.entryControls = {QStringLiteral("txtSo_Ct"), QStringLiteral("txtNgay_Ct"), QStringLiteral("txtMa_Dvsd"),
                       QStringLiteral("txtOng_Ba"), QStringLiteral("txtDia_Chi"), QStringLiteral("txtDien_Giai"),
                       QStringLiteral("txtMa_Pb"), QStringLiteral("txtMa_Ccdc"), QStringLiteral("txtSl"),
                       QStringLiteral("txtGia0"), QStringLiteral("txtVat"), QStringLiteral("txtTien")};
    k.lineRules.checks = {
        {QStringLiteral("Chưa vào đơn vị quản lý"), QStringLiteral("txtMa_Pb"),
         [](const orv::data::Dataset& d) { return isBlank(d, QStringLiteral("MA_PB")); }},
        {QStringLiteral("Chưa vào mã công cụ, dụng cụ"), QStringLiteral("txtMa_CCDC"),
         [](const orv::data::Dataset& d) { return isBlank(d, QStringLiteral("MA_CCDC")); }},
        {QStringLiteral("Chưa vào số lượng hoặc số tiền"), QStringLiteral("txtSl"),
         [](const orv::data::Dataset& d) { return isZero(d, QStringLiteral("SL")) && isZero(d, QStringLiteral("TIEN")); }},
    };
    k.lineRules.nullWhenBlank = {QStringLiteral("MA_DVSD")};
    k.copiedOnNewLine = {QStringLiteral("MA_PB"), QStringLiteral("TEN_PB")};
    k.copiedWhenNotZero = {QStringLiteral("VAT")};
    k.recalc = [](orv::data::Dataset& lines) { ReceiptPricing::recalc(lines); };
    return k;
}

TCTPNForm::TCTPNForm(QWidget* owner)
    : ToolVoucherForm(receiptKind(), owner), ui(new Ui::TCTPNPanel), m_headerSource(new orv::data::DataSource(this)),
      m_lineSource(new orv::data::DataSource(this)), m_luPB(new TZkLookup(this)), m_luDVTS(new TZkLookup(this)),
      m_luCCDC(new TZkLookup(this))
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

    const QList<QPair<QLineEdit*, const char*>> header{{ui->txtSo_Ct, "SO_CT"}, {ui->txtNgay_Ct, "NGAY_CT"},
                                                       {ui->txtOng_Ba, "ONG_BA"}, {ui->txtDia_Chi, "DIA_CHI"},
                                                       {ui->txtDien_Giai, "DIEN_GIAI"}};
    for (const auto& [box, field] : header) {
        auto* editor = dynamic_cast<orv::data::DataAwareEditor*>(box);
        editor->setDataSource(m_headerSource);
        editor->setFieldName(QString::fromLatin1(field));
    }
    const QList<QPair<QLineEdit*, const char*>> line{
        {ui->txtMa_Pb, "MA_PB"}, {ui->txtTen_Pb, "TEN_PB"}, {ui->txtMA_DVSD, "MA_DVSD"}, {ui->txtTEN_DVSD, "TEN_DVSD"},
        {ui->txtMa_CCDC, "MA_CCDC"}, {ui->txtTen_CCDC, "TEN_CCDC"}, {ui->txtDvt, "DVT"}, {ui->txtSl, "SL"},
        {ui->txtGia0, "GIA0"}, {ui->txtVat, "VAT"}, {ui->txtGia, "GIA"}, {ui->txtTien, "TIEN"}};
    for (const auto& [box, field] : line) {
        auto* editor = dynamic_cast<orv::data::DataAwareEditor*>(box);
        editor->setDataSource(m_lineSource);
        editor->setFieldName(QString::fromLatin1(field));
    }
    for (orv::data::DbEdit* code : {ui->txtSo_Ct, ui->txtMa_Pb, ui->txtMA_DVSD, ui->txtMa_CCDC})
        code->setUpperCase(true);
    for (orv::data::DbEdit* name : {ui->txtTen_Pb, ui->txtTEN_DVSD, ui->txtTen_CCDC, ui->txtDvt})
        name->setEditorReadOnly(true);
    ui->txtGia->setEditorReadOnly(true);
    for (orv::data::DbNumberEdit* n : {ui->txtSl, ui->txtGia0, ui->txtGia}) {
        n->setDisplayFormat(QStringLiteral(",0.00;(,0.00)"));
        n->setEditFormat(QStringLiteral("0.00"));
    }
    ui->txtVat->setDisplayFormat(QStringLiteral("0"));
    ui->txtVat->setMaxLength(2);
    ui->txtTien->setDisplayFormat(QStringLiteral(",0;(,0)"));
    ui->txtTien->setEditFormat(QStringLiteral("0"));
    ui->GrdBaseDm->setObjectName(QStringLiteral("GrdBaseDm"));
    ui->GrdBaseDm->searchEdit()->hide();
    ui->GrdBaseDm->setDataSource(m_lineSource);
    // The form's grid shows the managing unit before the figures; the list window keeps the
    // lines query's order.
    ui->GrdBaseDm->setColumnOrder({QStringLiteral("ma_ccdc"), QStringLiteral("ten_ccdc"), QStringLiteral("ten_pb"),
                                   QStringLiteral("sl"), QStringLiteral("gia"), QStringLiteral("tien")});
    ui->GrdBaseDm->setFooterAggregate(QStringLiteral("tien"), orv::data::Aggregate::Sum);

    struct LookupSpec {
        TZkLookup* lookup;
        const char* name;
        ClientQuery* catalog;
    };
    for (const LookupSpec& l : {LookupSpec{m_luPB, "LuPB", &TSDMDF->qdDmpb}, LookupSpec{m_luDVTS, "luDVTS", &TSDMDF->qdDMDVTS},
                                LookupSpec{m_luCCDC, "luCCDC", &TSDMDF->qdDmCCDC}}) {
        l.lookup->setObjectName(QString::fromLatin1(l.name));
        l.lookup->setLookupDataSet(l.catalog);
        l.lookup->LookupType = 11;
    }
    m_luPB->OnDoEdit = [this](short mode) {
        editUnitFromLookup(mode, TSDMDF->qdDmpb, QStringLiteral("Mã đơn vị QL"), QStringLiteral("Tên đơn vị QL"),
                           QStringLiteral("Thêm đơn vị quản lý mới"), QStringLiteral("Sửa đơn vị quản lý "));
    };
    m_luDVTS->OnDoEdit = [this](short mode) {
        editUnitFromLookup(mode, TSDMDF->qdDMDVTS, QStringLiteral("Mã đối tượng SD"), QStringLiteral("Tên đối tượng SD"),
                           QStringLiteral("Thêm đối tượng sử dụng mới"), QStringLiteral("Sửa đối tượng sử dụng "));
    };
    m_luCCDC->OnDoEdit = [this](short mode) { editToolFromLookup(mode, this); };

    setUpVoucher(m_headerSource, m_lineSource, ui->txtNgay_Ct, ui->txtSo_Ct, ui->txtTien, {ui->txtSl, ui->txtGia0, ui->txtVat},
                 {{ui->txtMa_Pb, m_luPB, QStringLiteral("Chọn đơn vị quản lý"), true, QStringLiteral("MA_PB"), QStringLiteral("TEN_PB")},
                  {ui->txtMA_DVSD, m_luDVTS, QStringLiteral("Chọn đối tượng sử dụng"), false, QStringLiteral("MA_DVSD"),
                   QStringLiteral("TEN_DVSD")},
                  {ui->txtMa_CCDC, m_luCCDC, QStringLiteral("Chọn công cụ, dụng cụ"), true, QStringLiteral("MA_CCDC"),
                   QStringLiteral("TEN_CCDC")}},
                 ui->GrdBaseDm);
    headerQuery().on.afterOpen = [](orv::data::Dataset& ds) {
        showColumns(ds, {{"ma_dv2", "ma_dv2", nullptr}, {"id", "id", nullptr}, {"loai_sl", "loai_sl", nullptr},
                         {"so_ct", "so_ct", nullptr}, {"ngay_ct", "ngay_ct", nullptr}, {"ong_ba", "Ông/bà", nullptr},
                         {"dia_chi", "Địa chỉ", nullptr}, {"dien_giai", "dien_giai", nullptr}, {"posted", "posted", nullptr},
                         {"khoact", "khoact", nullptr}});
    };
    resize(1000, 640);
}

TCTPNForm::~TCTPNForm()
{
    delete ui;
}

void TCTPNForm::showLinesForGrid()
{
    showColumns(linesQuery(), {{"ma_ccdc", "Mã CCDC", nullptr}, {"ten_ccdc", "Tên CCDC", nullptr}, {"ten_pb", "Tên đơn vị quản lý", nullptr},
                               {"sl", "Số lượng", ",0.00"}, {"gia", "Đơn giá", ",0.00"}, {"tien", "Thành tiền", ",0"}});
}

void TCTPNForm::showLinesForList()
{
    showColumns(linesQuery(), {{"ma_ccdc", "Mã CCDC", nullptr}, {"ten_ccdc", "Tên CCDC", nullptr}, {"dvt", "Đơn vị tính", nullptr},
                               {"sl", "Số lượng", ",0.00"}, {"gia", "Đơn giá", ",0.00"}, {"tien", "Thành tiền", ",0"},
                               {"ma_dvsd", "Mã đối tượng SD", nullptr}, {"ten_dvsd", "Tên đối tượng sử dụng", nullptr},
                               {"ten_pb", "Tên đơn vị quản lý", nullptr}, {"ma_pb", "Mã đơn vị QL", nullptr}});
}

void TCTPNForm::editUnitFromLookup(short editMode, ClientQuery& catalog, const QString& codeLabel, const QString& nameLabel,
                                   const QString& addCaption, const QString& editCaption)
{
    auto dialog = std::make_unique<TDMPBEditForm>(this);
    dialog->Ds()->setDataset(&catalog);
    dialog->lbMa_Hieu()->setText(codeLabel);
    dialog->lbTen_Hieu()->setText(nameLabel);
    if (editMode == 1) {
        dialog->setWindowTitle(addCaption);
        catalog.append();
        catalog.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    } else {
        dialog->setWindowTitle(editCaption);
        catalog.edit();
    }
    dialog->exec();
}

void TCTPNForm::PrintVoucher()
{
    ReceiptPrint print(headerQuery());
    print.preview(this);
}

#include "changes/TDHT_KHAC.h"

#include "changes/StateQueries.h"
#include "changes/ValidateEditByLookup.h"
#include "changes/VoucherHeader.h"

#include "core/TSDMD.h"
#include "framework/catalogs/DMPBEdit.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbMemo.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "ui_TDHT_KHAC.h"

#include <QApplication>
#include <QLabel>

using namespace ChangeKinds;

namespace {

TZkLookup* makeLookup(QObject* owner, const char* name, orv::data::Dataset* catalog)
{
    auto* lu = new TZkLookup(owner);
    lu->setObjectName(QString::fromLatin1(name));
    lu->setLookupDataSet(catalog);
    lu->KeyField = lu->SearchField = QStringLiteral("MA_HIEU");
    lu->LookupType = 11;
    lu->FindMode = TZkFindMode::fmAnyPos;
    return lu;
}

}  // namespace

TTDHT_KHACForm::TTDHT_KHACForm(QWidget* owner)
    : TVoucherForm(AssetKind::Other, ChangeOfUse, owner), ui(new Ui::TTDHT_KHACPanel)
{
    setObjectName(QStringLiteral("TTDHT_KHACForm"));
    m_header = new TVoucherHeader(AssetKind::Other, clientArea());
    m_header->setGroupLabel(QStringLiteral("Thuộc nhóm TS"));
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel}, panel);
    opHien_Trang = ui->opHien_Trang;

    qdOldTs.setSql(StateQueries::oldState(AssetKind::Other));
    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});

    const struct { orv::data::DbEdit* box; const char* field; int length; bool upper; bool readOnly; } boxes[] = {
        {ui->txtvat_lieu_than_vo, "vat_lieu_than_vo", 30, false, false}, {ui->txtBIEN_KIEM_SOAT, "bien_kiem_soat", 30, false, false},
        {ui->txtso_may, "so_may", 30, false, false}, {ui->txtcong_suat, "cong_suat", 30, false, false},
        {ui->txtMA_DVSD, "MA_DVSD", 20, true, false}, {ui->txtTEN_DVSD, "TEN_DVSD", 0, false, true},
        {ui->txtMA_LL, "ma_ll", 30, true, false}, {ui->txtTen_LL, "ten_ll", 0, false, true},
        {ui->txtMA_DT1, "ma_dt1", 30, true, false}, {ui->txtTen_Dt1, "ten_dt1", 0, false, true},
        {ui->txtMa_Dt2, "ma_dt2", 30, true, false}, {ui->txtTen_Dt2, "ten_dt2", 0, false, true}};
    for (const auto& b : boxes) {
        b.box->setDataSource(dsBD);
        b.box->setFieldName(QString::fromLatin1(b.field));
        b.box->setUpperCase(b.upper);
        if (b.length > 0)
            b.box->setMaxTextLength(b.length);
        if (b.readOnly) {
            b.box->setReadOnly(true);
            b.box->setFocusPolicy(Qt::NoFocus);
        }
    }
    ui->txtTHONG_SO_KT->setDataSource(dsBD);
    ui->txtTHONG_SO_KT->setFieldName(QStringLiteral("THONG_SO_KT"));
    ui->chkNgung_Hm->setDataSource(dsBD);
    ui->chkNgung_Hm->setFieldName(QStringLiteral("ngung_hm"));
    opHien_Trang->setItems({{1, QStringLiteral("QLNN")},
                            {2, QStringLiteral("HĐ sự nghiệp  - Kinh doanh")},
                            {3, QStringLiteral("HĐ sự nghiệp  - Không kinh doanh")},
                            {4, QStringLiteral("Cho thuê")},
                            {5, QStringLiteral("Liên doanh, liên kết")},
                            {6, QStringLiteral("Sử dụng khác")}},
                           3);
    opHien_Trang->setDataSource(dsBD);
    opHien_Trang->setFieldName(QStringLiteral("HIEN_TRANG_SU_DUNG"));
    handOnWhenLeft(opHien_Trang, {saveButton()});

    luDVTS = makeLookup(this, "luDVTS", &TSDMDF->qdDMDVTS);
    luLL = makeLookup(this, "luLL", &TSDMDF->qdDMLLE);
    luDT1 = makeLookup(this, "luDT1", &TSDMDF->qdDMDT1);
    luDT2 = makeLookup(this, "luDT2", &TSDMDF->qdDmdt2);
    luDT1->OnDoEdit = [this](short mode) { luDT1DoEdit(mode); };
    luDT2->OnDoEdit = [this](short mode) { luDT2DoEdit(mode); };
    const CodeBox codes[] = {
        {ui->txtMA_DVSD, luDVTS, true, QStringLiteral("MA_DVSD"), QStringLiteral("TEN_DVSD"), QStringLiteral("Chọn đối tượng sử dụng"), true},
        {ui->txtMA_LL, luLL, true, QStringLiteral("ma_ll"), QStringLiteral("ten_ll"), QStringLiteral("Chọn lực lượng"), false},
        {ui->txtMA_DT1, luDT1, false, QStringLiteral("ma_dt1"), QStringLiteral("ten_dt1"), QStringLiteral("Chọn đối tượng theo dõi 1"), true},
        {ui->txtMa_Dt2, luDT2, false, QStringLiteral("ma_dt2"), QStringLiteral("ten_dt2"), QStringLiteral("Chọn đối tượng theo dõi 2"), true}};
    for (const CodeBox& cb : codes)
        addExitCheck(cb.box, [this, cb] { codeExit(cb); });

    // The shared catalogs the lookups need; the tracked objects are the unit's.
    for (ClientQuery* catalog : {&TSDMDF->qdDMLLE, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}) {
        if (catalog->isActive())
            continue;
        if (orv::data::Param* unit = catalog->params().find(QStringLiteral("PMA_DV2")))
            unit->setAsString(TSDMDF->M_MA_DV2);
        catalog->open();
    }
    // The Part's 774 pixels wide; as high as its rows need in this font.
    setFixedWidth(774);
    setFixedHeight(qMax(472 + 50, sizeHint().height()));
}

TTDHT_KHACForm::~TTDHT_KHACForm()
{
    delete ui;
}

void TTDHT_KHACForm::codeExit(const CodeBox& cb)
{
    cb.box->postEditValue();
    const QString code = cb.box->text().trimmed();
    if (code.isEmpty()) {
        if (!rowField(cb.nameField).isNull()) {
            editRow();
            rowField(cb.nameField).clear();
        }
        return;
    }
    editRow();
    if (ValidateEditByLookup(cb.box, cb.lookup, cb.readOnly, QStringLiteral("MA_HIEU"), code, cb.caption, false, F5Press)) {
        orv::data::Dataset* catalog = cb.lookup->LookupDataSet();
        if (cb.copyCode)
            rowField(cb.codeField).setValue(catalog->fieldByName(QStringLiteral("MA_HIEU")).value());
        rowField(cb.nameField).setValue(catalog->fieldByName(QStringLiteral("TEN_HIEU")).value());
    }
    F5Press = false;
}

void TTDHT_KHACForm::luDT1DoEdit(short Editmode) { editTrackedObject(1, Editmode); }
void TTDHT_KHACForm::luDT2DoEdit(short Editmode) { editTrackedObject(2, Editmode); }

void TTDHT_KHACForm::editTrackedObject(int which, short mode)
{
    ClientQuery& catalog = which == 1 ? TSDMDF->qdDMDT1 : TSDMDF->qdDmdt2;
    const QString n = QString::number(which);
    TDMPBEditForm editor(qApp->activeWindow());
    editor.Ds()->setDataset(&catalog);
    editor.lbMa_Hieu()->setText(QStringLiteral("Mã đối tượng TD") + n);
    editor.lbTen_Hieu()->setText(QStringLiteral("Tên đối tượng TD") + n);
    if (mode == 1) {
        editor.setWindowTitle(QStringLiteral("Thêm đối tượng theo dõi %1 mới").arg(n));
        catalog.append();
        catalog.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    } else {
        editor.setWindowTitle(QStringLiteral("Sửa đối tượng theo dõi %1").arg(n));
        catalog.edit();
    }
    editor.exec();
}

bool TTDHT_KHACForm::stateChosen() const
{
    const int state = rowField(QStringLiteral("HIEN_TRANG_SU_DUNG")).asInteger();
    return state >= 1 && state <= 6;
}

void TTDHT_KHACForm::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    refuseOutsideYear(date);
    reloadOldState(date);
    const bool found = !qdOldTs.isEmpty();
    if (ui->txtTHONG_SO_KT->toPlainText().trimmed().isEmpty() && found) {
        editRow();
        rowField(QStringLiteral("THONG_SO_KT")).setValue(qdOldTs.fieldByName(QStringLiteral("THONG_SO_KT")).value());
    }
    if (!stateChosen()) {
        editRow();
        rowField(QStringLiteral("HIEN_TRANG_SU_DUNG"))
            .setAsInteger(found ? qdOldTs.fieldByName(QStringLiteral("HIEN_TRANG_SU_DUNG")).asInteger() : 0);
    }
    refuseOnOrAfterDisposal(date);
}

void TTDHT_KHACForm::ownChecks()
{
    if (!isBlank(ui->txtMA_DVSD)) {
        const QString code = rowField(QStringLiteral("MA_DVSD")).asString();
        if (!TSDMDF->qdDMDVTS.isActive() || !TSDMDF->qdDMDVTS.locate(QStringLiteral("MA_HIEU"), code))
            refuse(QStringLiteral("Mã đơn vị sử dụng không có trong danh mục ") + code, ui->txtMA_DVSD);
    }
    if (!stateChosen())
        refuse(QStringLiteral("Chưa chọn hiện trạng sử dụng"), opHien_Trang);
}

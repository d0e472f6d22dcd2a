/*
 * Builds the land change-of-use voucher, binds its boxes to the change row and checks them.
 * Leaving the date box reloads the plot's earlier state; leaving a code box validates the code
 * against a catalog and copies the name into the row. District and commune lookups first reopen
 * their catalog on the parent code in the row, so addresses are filled from province down to
 * commune. On saving, the final checks demand balanced areas and then empty the row fields whose
 * address boxes are blank.
 */
#include "changes/TDHT_DAT.h"

#include "changes/StateQueries.h"
#include "changes/VoucherHeader.h"

#include "core/TSDMD.h"
#include "framework/lookup/ValidateEditByLookup.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_TDHT_DAT.h"

using namespace ChangeKinds;

namespace {

const QString area = QStringLiteral(",0.00;(,0.00)");

/// The uses a plot's area is split over.
const char* const UseFields[] = {"LAM_TRU_SO_NN", "LAM_CO_SO_HD_SN", "KHAC_KD", "KHAC_CHO_THUE", "KHAC_LDLK", "KHAC"};

// The same field serves as key and search field, and a typed fragment matches at any position in
// it. The lookup is a child of `owner` and is deleted with it.
TZkLookup* makeLookup(QObject* owner, const char* name, orv::data::Dataset* catalog, const char* key)
{
    auto* lu = new TZkLookup(owner);
    lu->setObjectName(QString::fromLatin1(name));
    lu->setLookupDataSet(catalog);
    lu->KeyField = lu->SearchField = QString::fromLatin1(key);
    lu->LookupType = 11;
    lu->FindMode = TZkFindMode::fmAnyPos;
    return lu;
}

/// Reopens the detail catalog `q` on the parent code `code` under `param`, unless it already
/// holds that parent's rows.
void narrow(ClientQuery& q, const QString& param, const QString& code)
{
    // The parameter's current value tells which parent the open rows belong to, so leaving the box
    // repeatedly under one district costs no new read. A closed catalog is always opened, even
    // when the code is unchanged. The new code is set between close and open, because the open
    // reads with the parameter as it then stands.
    orv::data::Param& p = q.params().param(param);
    if (q.isActive() && p.value().toString() == code)
        return;
    q.close();
    p.setAsString(code);
    q.open();
}

}  // namespace

TTDHT_DATForm::TTDHT_DATForm(QWidget* owner) : TVoucherForm(AssetKind::Land, ChangeOfUse, owner), ui(new Ui::TTDHT_DATPanel)
{
    setObjectName(QStringLiteral("TTDHT_DATForm"));
    // These catalogs are shared through TSDMDF, so one that is already open is left as it is.
    // Provinces come before districts and districts before communes, each being the parent of the
    // next.
    for (ClientQuery* catalog : {&TSDMDF->qdDMTINH, &TSDMDF->qdDMHUYEN, &TSDMDF->qdDMXA, &TSDMDF->qdDMDVTS}) {
        if (catalog->isActive())
            continue;
        // `find` returns null for a catalog without a unit parameter, so only those that have one
        // are bound.
        if (orv::data::Param* unit = catalog->params().find(QStringLiteral("PMA_DV2")))
            unit->setAsString(TSDMDF->M_MA_DV2);
        catalog->open();
    }
    m_header = new TVoucherHeader(AssetKind::Land, clientArea());
    m_header->joinBands(QStringLiteral("Chứng từ, thông tin chung"));
    // The plot's new address is the voucher's own box below; the header's stays hidden.
    m_header->txtDia_Chi()->setObjectName(QStringLiteral("txtDia_Chi_TS"));
    // It was renamed above as well as hidden, because the panel has a txtDia_Chi of its own and a
    // search by name should find that one.
    m_header->txtDia_Chi()->hide();
    if (QWidget* label = m_header->findChild<QWidget*>(QStringLiteral("lbDia_Chi")))
        label->hide();
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel});

    qdOldTs.setSql(StateQueries::oldState(AssetKind::Land));
    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});
    bindBoxes();
    setUpCodeBoxes();

    // The cursor goes from the voucher data through the unit and address to the areas and papers,
    // and ends on Save. Name boxes are left out because they take no focus.
    QList<QWidget*> order{txtSo_Ct,          txtNgay_Ct,       m_header->txtDIEN_GIAI(), ui->txtMA_DVSD,
                          ui->txtDia_Chi,    ui->txtMa_Tinh,   ui->txtMa_Huyen,          ui->txtMa_DB,
                          ui->txtTRu_SO_NN,  ui->txtKD,        ui->txtCho_Thue,          ui->txtLDLK,
                          ui->txtKhac,       ui->txtTHD_SN,    ui->txtCN_QUYEN_SD_DAT_SO, ui->txtCN_QUYEN_SD_DAT_NGAY,
                          ui->txtQUYET_DINH_GIAO_DAT_SO, ui->txtQUYET_DINH_GIAO_DAT_NGAY,
                          ui->txtHD_CHUYEN_NHUONG_SD_SO, ui->txtHD_CHUYEN_NHUONG_SD_NGAY, ui->txtHD_THUE_DAT_SO,
                          ui->txtHD_THUE_DAT_NGAY, saveButton()};
    // Starts at 1 because each step links a box to the one before it.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The Part's 767 pixels wide; as high as its rows need in this font.
    setFixedWidth(767);
    setFixedHeight(qMax(550 + 50, sizeHint().height()));
}

TTDHT_DATForm::~TTDHT_DATForm()
{
    delete ui;
}

void TTDHT_DATForm::bindBoxes()
{
    // The first row has no box for a change: the plot's total area is shown for reference, and the
    // voucher only moves area between uses. Each other row pairs the change with the earlier state
    // of the same field.
    const struct { orv::data::DbNumberEdit* now; orv::data::DbNumberEdit* old; const char* field; } areas[] = {
        {nullptr, ui->txtDien_Tich, "DIEN_TICH"},
        {ui->txtTRu_SO_NN, ui->txtTRu_SO_NN_OLD, UseFields[0]},
        {ui->txtTHD_SN, ui->txtTHD_SN_OLD, UseFields[1]},
        {ui->txtKD, ui->txtKD_OLD, UseFields[2]},
        {ui->txtCho_Thue, ui->txtCho_Thue_OLD, UseFields[3]},
        {ui->txtLDLK, ui->txtLDLK_OLD, UseFields[4]},
        {ui->txtKhac, ui->txtKhac_OLD, UseFields[5]}};
    for (const auto& r : areas)
        bindStateAndChange(r.now, r.old, QString::fromLatin1(r.field), area);
    // A length of 0 sets no limit; it is used for dates and for the read-only names. The commune
    // box stores its code in MA_DIA_BAN, although the commune catalog calls its key MA_XA.
    const struct { QLineEdit* box; const char* field; int length; bool upper; bool readOnly; } row[] = {
        {ui->txtMA_DVSD, "MA_DVSD", 20, true, false},   {ui->txtTEN_DVSD, "TEN_DVSD", 0, false, true},
        {ui->txtDia_Chi, "DIA_CHI", 360, false, false}, {ui->txtMa_Tinh, "MA_TINH", 20, false, false},
        {ui->txtTen_Tinh, "TEN_TINH", 0, false, true},  {ui->txtMa_Huyen, "MA_HUYEN", 20, false, false},
        {ui->txtTen_Huyen, "TEN_HUYEN", 0, false, true}, {ui->txtMa_DB, "MA_DIA_BAN", 20, false, false},
        {ui->txtTen_Xa, "TEN_XA", 0, false, true},
        {ui->txtCN_QUYEN_SD_DAT_SO, "CN_QUYEN_SD_DAT_SO", 20, false, false},
        {ui->txtCN_QUYEN_SD_DAT_NGAY, "CN_QUYEN_SD_DAT_NGAY", 0, false, false},
        {ui->txtQUYET_DINH_GIAO_DAT_SO, "QUYET_DINH_GIAO_DAT_SO", 20, false, false},
        {ui->txtQUYET_DINH_GIAO_DAT_NGAY, "QUYET_DINH_GIAO_DAT_NGAY", 0, false, false},
        {ui->txtHD_CHUYEN_NHUONG_SD_SO, "HD_CHUYEN_NHUONG_SD_SO", 20, false, false},
        {ui->txtHD_CHUYEN_NHUONG_SD_NGAY, "HD_CHUYEN_NHUONG_SD_NGAY", 0, false, false},
        {ui->txtHD_THUE_DAT_SO, "HD_THUE_DAT_SO", 20, false, false},
        {ui->txtHD_THUE_DAT_NGAY, "HD_THUE_DAT_NGAY", 0, false, false}};
    for (const auto& b : row) {
        orv::data::DataAwareEditor* editor = orv::data::dataAwareEditorOf(b.box);
        editor->setDataSource(dsBD);
        editor->setFieldName(QString::fromLatin1(b.field));
        // Upper case and length apply to text boxes only; for another kind of editor the cast
        // gives null and the step is skipped.
        if (auto* text = qobject_cast<orv::data::DbEdit*>(b.box)) {
            text->setUpperCase(b.upper);
            if (b.length > 0)
                text->setMaxTextLength(b.length);
        }
        // Names are filled by the code boxes' exits, so they can be neither typed in nor focused.
        if (b.readOnly) {
            b.box->setReadOnly(true);
            b.box->setFocusPolicy(Qt::NoFocus);
        }
    }
}

void TTDHT_DATForm::setUpCodeBoxes()
{
    luDVTS = makeLookup(this, "luDVTS", &TSDMDF->qdDMDVTS, "MA_HIEU");
    luTinh = makeLookup(this, "luTinh", &TSDMDF->qdDMTINH, "MA_TINH");
    luHuyen = makeLookup(this, "luHuyen", &TSDMDF->qdDMHUYEN, "MA_HUYEN");
    luXa = makeLookup(this, "luXa", &TSDMDF->qdDMXA, "MA_XA");
    addExitCheck(ui->txtMA_DVSD, [this] { usingUnitExit(); });
    // A province has no parent, so the parent box is null and its catalog is used without
    // narrowing.
    addExitCheck(ui->txtMa_Tinh, [this] {
        addressExit(ui->txtMa_Tinh, luTinh, QStringLiteral("MA_TINH"), QStringLiteral("TEN_TINH"), QStringLiteral("Chọn Tỉnh"),
                    nullptr, {}, {});
    });
    addExitCheck(ui->txtMa_Huyen, [this] {
        addressExit(ui->txtMa_Huyen, luHuyen, QStringLiteral("MA_HUYEN"), QStringLiteral("TEN_HUYEN"),
                    QStringLiteral("Chọn huyện"), ui->txtMa_Tinh, QStringLiteral("MA_TINH"), QStringLiteral("Chưa vào mã tỉnh"));
    });
    // The key is MA_XA because it names the catalog's field, not the row's. The parent is the
    // district alone; the province was already settled when the district was looked up.
    addExitCheck(ui->txtMa_DB, [this] {
        addressExit(ui->txtMa_DB, luXa, QStringLiteral("MA_XA"), QStringLiteral("TEN_XA"), QStringLiteral("Chọn xã"),
                    ui->txtMa_Huyen, QStringLiteral("MA_HUYEN"), QStringLiteral("Chưa vào mã huyện"));
    });
}

void TTDHT_DATForm::usingUnitExit()
{
    // The row must be in edit state before either branch below writes to it.
    editRow();
    const QString code = ui->txtMA_DVSD->text().trimmed();
    // An empty unit is accepted here. Code and name are cleared together so that no name outlives
    // its code.
    if (code.isEmpty()) {
        rowField(QStringLiteral("MA_DVSD")).clear();
        rowField(QStringLiteral("TEN_DVSD")).clear();
        return;
    }
    if (ValidateEditByLookup(ui->txtMA_DVSD, luDVTS, true, QStringLiteral("MA_HIEU"), code, QStringLiteral("Chọn đối tượng SD"),
                             false, F5Press)) {
        // The tab shows names joined when read, so the chosen unit's name is written too.
        rowField(QStringLiteral("MA_DVSD")).setValue(TSDMDF->qdDMDVTS.fieldByName(QStringLiteral("MA_HIEU")).value());
        rowField(QStringLiteral("TEN_DVSD")).setValue(TSDMDF->qdDMDVTS.fieldByName(QStringLiteral("TEN_HIEU")).value());
    }
    // The flag belongs to this one exit; left set, it would be passed on to the next box's lookup.
    F5Press = false;
}

void TTDHT_DATForm::addressExit(orv::data::DbEdit* box, TZkLookup* lookup, const QString& keyField, const QString& nameField,
                                const QString& caption, orv::data::DbEdit* parentBox, const QString& parentField,
                                const QString& noParent)
{
    editRow();
    const QString code = box->text().trimmed();
    // Only the name goes here. The code field is emptied in ownChecks, which looks at the box
    // again when saving.
    if (code.isEmpty()) {
        rowField(nameField).clear();
        return;
    }
    // The lookup's dataset must be a ClientQuery here, since the cast below is unchecked. `refuse`
    // is relied on to leave the method: nothing else stops a blank parent from reaching `narrow`.
    if (parentBox) {
        if (isBlank(parentBox))
            refuse(noParent, parentBox);
        // The catalog of districts (communes) is a detail of the province (district) the
        // shared catalog above happens to stand on: the row's own decides here.
        narrow(*static_cast<ClientQuery*>(lookup->LookupDataSet()), parentField, rowField(parentField).asString().trimmed());
    }
    // After a successful check the catalog stands on the accepted row, so the name is read from
    // there. On failure the row keeps the name it had.
    if (ValidateEditByLookup(box, lookup, false, keyField, code, caption, true, F5Press))
        rowField(nameField).setValue(lookup->LookupDataSet()->fieldByName(nameField).value());
    F5Press = false;
}

void TTDHT_DATForm::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    // Comes before the reload, so a date outside the year does not replace the state already
    // shown.
    refuseOutsideYear(date);
    reloadOldState(date);
}

void TTDHT_DATForm::ownChecks()
{
    refuseUnknownUsingUnit(ui->txtMA_DVSD);
    // The changes are signed and summed exactly. Moving 30.5 from KHAC to LAM_TRU_SO_NN gives
    // -30.5 + 30.5 = 0 and passes; -30 + 30.5 leaves 0.5 and is refused. All zeros pass too, so a
    // voucher may change only the address or papers.
    orv::data::Currency moved;
    for (const char* f : UseFields)
        moved += rowField(QString::fromLatin1(f)).asCurrency();
    if (moved != orv::data::Currency())
        refuse(QStringLiteral("Tổng diện tích thay đổi trong hiện trạng sử dụng đất phải bằng 0 "), ui->txtTRu_SO_NN);
    // A blank address box stores nothing: a commune left in the row without its district
    // is dropped with it.
    editRow();
    if (isBlank(ui->txtDia_Chi))
        rowField(QStringLiteral("DIA_CHI")).clear();
    if (isBlank(ui->txtMa_Tinh))
        rowField(QStringLiteral("MA_TINH")).clear();
    // A commune means nothing without its district, so both codes go, even if the commune box
    // still holds text.
    if (isBlank(ui->txtMa_Huyen)) {
        rowField(QStringLiteral("MA_HUYEN")).clear();
        rowField(QStringLiteral("MA_DIA_BAN")).clear();
    }
    if (isBlank(ui->txtMa_DB))
        rowField(QStringLiteral("MA_DIA_BAN")).clear();
}

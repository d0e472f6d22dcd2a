/*
 * Edits a unit's land assets on one card: it builds the row query, binds the boxes, attaches
 * catalog lookups to the code boxes and checks a row before it is accepted. Choosing a code copies
 * the catalog's name into the row qdTS_DAT is on. Province, district and commune form a chain,
 * each level narrowing the shared list of the next through narrowDistricts and narrowCommunes.
 * Because those lists belong to TSDMDF and keep their last filter, ownChecks narrows them again
 * from the row itself before trusting a match.
 */
#include "register/TS_DAT.h"

#include "register/LandAreaSplit.h"
#include "register/ReasonRadioGroup.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbCheckBox.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_TS_DAT.h"

#include <QVBoxLayout>

using orv::data::DbEdit;

TTS_DATForm::TTS_DATForm(QWidget* owner) : TAssetCard(owner), ui(new Ui::TTS_DATPanel)
{
    setObjectName(QStringLiteral("TTS_DATForm"));
    // The panel has to be in place first, since everything below works on its widgets.
    hostPanel(ui);
    // Each pair joins a code to its label; setUpBoxes binds the group to MA_LY_DO. The codes are
    // text, so their leading zeros matter.
    RgLY_DO_TANG->setChoices({{QStringLiteral("002"), QStringLiteral("Đất được giao mới")},
                              {QStringLiteral("003"), QStringLiteral("Đất được tiếp nhận")},
                              {QStringLiteral("004"), QStringLiteral("Chuyển nhượng")},
                              {QStringLiteral("005"), QStringLiteral("Đất đi thuê")},
                              {QStringLiteral("071"), QStringLiteral("Trang cấp")},
                              {QStringLiteral("072"), QStringLiteral("Thu hồi")},
                              {QStringLiteral("079"), QStringLiteral("Tăng khác")}},
                             4);

    // The queries come before the boxes and lookups, which refer to their fields by name.
    setUpQueries();
    DataSource1()->setDataset(&qdTS_DAT);
    setUpBoxes();
    setUpCodeBoxes();
    DBZKNavigator1()->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbClose});
    resize(860, 700);  // fits a 768-line screen with the task bar

    TAssetCard::FormCreate();
    // lPhan_Loai still holds its initial value here, because OpenDatCard can assign it only after
    // construction. It reopens the list with the requested class.
    qdDMLTS.close();
    qdDMLTS.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(lPhan_Loai);
    qdDMLTS.open();
    // These lists are shared, so one that is already open is left as it stands, perhaps still
    // narrowed by an earlier card. The district and commune boxes narrow theirs again before use.
    for (ClientQuery* catalog : {&TSDMDF->qdDMTINH, &TSDMDF->qdDMHUYEN, &TSDMDF->qdDMXA})
        if (!catalog->isActive())
            catalog->open();
}

TTS_DATForm::~TTS_DATForm()
{
    delete ui;
}

void TTS_DATForm::setUpQueries()
{
    TSDMDF->Attach(qdTS_DAT);
    // The outer joins keep a land row even when one of its codes is missing from a catalog; the
    // name is then null. Asset types match on class and code together, and departments and using
    // units are limited to the current unit, so an equal code elsewhere supplies no name. The
    // commune code is held in ma_dia_ban. openCardQuery must set all three parameters before the
    // query is opened.
    qdTS_DAT.setSql(QStringLiteral(
        "SELECT ts_dat.*, dmlts.ten_hieu AS ten_lts, dmpb.ten_hieu AS ten_pb, dmdvts.ten_hieu AS ten_dvsd, "
        "dmtinh.ten_tinh, dmhuyen.ten_huyen, dmxa.ten_xa FROM ts_dat "
        "LEFT OUTER JOIN dmlts ON (dmlts.phan_loai = ts_dat.phan_loai AND dmlts.ma_hieu = ts_dat.ma_loai_tai_san) "
        "LEFT OUTER JOIN dmpb ON (dmpb.ma_dv2 = :pma_dv2 AND dmpb.ma_hieu = ts_dat.ma_pb) "
        "LEFT OUTER JOIN dmdvts ON (dmdvts.ma_dv2 = :pma_dv2 AND dmdvts.ma_hieu = ts_dat.ma_dvsd) "
        "LEFT OUTER JOIN dmtinh ON dmtinh.ma_tinh = ts_dat.ma_tinh "
        "LEFT OUTER JOIN dmhuyen ON dmhuyen.ma_huyen = ts_dat.ma_huyen "
        "LEFT OUTER JOIN dmxa ON dmxa.ma_xa = ts_dat.ma_dia_ban "
        "WHERE ts_dat.ma_dv2 = :pma_dv2 AND ts_dat.loai_sl = :ploai_sl AND ts_dat.phan_loai = :pphan_loai "
        "ORDER BY ts_dat.ngay_ct, ts_dat.ma_tai_san"));
    // The SELECT joins seven tables, so the row key and the one table that takes the edits are
    // named explicitly.
    qdTS_DAT.keyFields = QStringLiteral("ID");
    qdTS_DAT.updateTableName = QStringLiteral("TS_DAT");
    // The last list holds the six names that come from the joined catalogs and are not columns of
    // TS_DAT. A name added to the SELECT belongs there as well.
    FieldLayout cardColumns{{{QStringLiteral("ma_loai_tai_san"), QStringLiteral("Mã nhóm tài sản"), 10},
                             {QStringLiteral("ma_tai_san"), QStringLiteral("Mã tài sản"), 15},
                             {QStringLiteral("ten_tai_san"), QStringLiteral("Tên tài sản"), 100},
                             {QStringLiteral("dia_chi"), QStringLiteral("Địa chỉ"), 100},
                             {QStringLiteral("dien_tich"), QStringLiteral("Diện tích"), 18, QStringLiteral(",0.00")},
                             {QStringLiteral("gia_tri"), QStringLiteral("Giá trị"), 18, QStringLiteral(",0")}},
                            true,
                            {QStringLiteral("ten_lts"), QStringLiteral("ten_pb"), QStringLiteral("ten_dvsd"),
                             QStringLiteral("ten_tinh"), QStringLiteral("ten_huyen"), QStringLiteral("ten_xa")}};
    cardColumns.attach(qdTS_DAT);

    // loai_ts is fixed at 1 for land, so the class is the only parameter; the vehicle and
    // other-asset cards pass PLOAI_TS too.
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE (ChiTiet='C') AND PHAN_LOAI=:PPHAN_LOAI and loai_ts=1 "
                                  "order by MA_HIEU"));
    FieldLayout{{{QStringLiteral("ma_hieu"), QStringLiteral("Mã LTS")},
                 {QStringLiteral("ten_hieu"), QStringLiteral("Tên loại tài sản")}},
                true, {}}
        .attach(qdDMLTS);
}

void TTS_DATForm::setUpBoxes()
{
    // Each entry ties a box to a field of the card's row. Areas use two decimals and the asset's
    // value none. The TEN_ boxes other than TEN_TAI_SAN show joined names, which the code boxes
    // fill.
    bindBoxes({
        {ui->txtSo_Ct, "SO_CT", 20, false, ""}, {ui->txtNgay_Ct, "NGAY_CT", 0, false, ""},
        {ui->txtDien_Giai, "DIEN_GIAI", 360, false, ""},
        {ui->txtMa_LTS, "MA_LOAI_TAI_SAN", 20, false, ""}, {ui->txtTen_Lts, "TEN_LTS", 0, false, ""},
        {ui->txtMa_Ts, "MA_TAI_SAN", 50, false, ""}, {ui->txtTen_Ts, "TEN_TAI_SAN", 360, false, ""},
        {ui->txtMa_Pb, "MA_PB", 20, true, ""}, {ui->txtTen_Pb, "TEN_PB", 0, false, ""},
        {ui->txtMA_DVSD, "MA_DVSD", 20, true, ""}, {ui->txtTEN_DVSD, "TEN_DVSD", 0, false, ""},
        {ui->txtDia_Chi, "DIA_CHI", 360, false, ""},
        {ui->txtMa_Tinh, "MA_TINH", 20, true, ""}, {ui->txtTen_Tinh, "TEN_TINH", 0, false, ""},
        {ui->txtMa_Huyen, "MA_HUYEN", 20, true, ""}, {ui->txtTen_Huyen, "TEN_HUYEN", 0, false, ""},
        {ui->txtMa_DB, "MA_DIA_BAN", 20, false, ""}, {ui->txtTen_Xa, "TEN_XA", 0, false, ""},
        {ui->txtDien_Tich, "DIEN_TICH", 0, false, ",0.00;(,0.00)"},
        {ui->txtda_qui_hoach, "DA_QUI_HOACH", 0, false, ",0.00;(,0.00)"},
        {ui->txtGia_Tri, "GIA_TRI", 0, false, ",0;(,0)"},
        {ui->txtTRu_SO_NN, "LAM_TRU_SO_NN", 0, false, ",0.00;(,0.00)"},
        {ui->txtTHD_SN, "LAM_CO_SO_HD_SN", 0, false, ",0.00;(,0.00)"},
        {ui->txtKD, "KHAC_KD", 0, false, ",0.00;(,0.00)"},
        {ui->txtCho_Thue, "KHAC_CHO_THUE", 0, false, ",0.00;(,0.00)"},
        {ui->txtLDLK, "KHAC_LDLK", 0, false, ",0.00;(,0.00)"},
        {ui->txtKhac, "KHAC", 0, false, ",0.00;(,0.00)"},
        {ui->txtCN_QUYEN_SD_DAT_SO, "CN_QUYEN_SD_DAT_SO", 20, false, ""},
        {ui->cxDBDateEdit1, "CN_QUYEN_SD_DAT_NGAY", 0, false, ""},
        {ui->txtQUYET_DINH_GIAO_DAT_SO, "QUYET_DINH_GIAO_DAT_SO", 20, false, ""},
        {ui->cxDBDateEdit2, "QUYET_DINH_GIAO_DAT_NGAY", 0, false, ""},
        {ui->txtHD_CHUYEN_NHUONG_SD_SO, "HD_CHUYEN_NHUONG_SD_SO", 20, false, ""},
        {ui->cxDBDateEdit3, "HD_CHUYEN_NHUONG_SD_NGAY", 0, false, ""},
        {ui->txtHD_THUE_DAT_SO, "HD_THUE_DAT_SO", 20, false, ""},
        {ui->cxDBDateEdit4, "HD_THUE_DAT_NGAY", 0, false, ""},
    });
    ui->chkLA_DAT_AO->setDataSource(DataSource1());
    ui->chkLA_DAT_AO->setFieldName(QStringLiteral("LA_DAT_AO"));
    // The field holds 1 or 0, and insertDefaults starts a new row at 0 to match the unchecked
    // state.
    ui->chkLA_DAT_AO->setValueChecked(1);
    ui->chkLA_DAT_AO->setValueUnchecked(0);
    RgLY_DO_TANG->setDataSource(DataSource1());
    RgLY_DO_TANG->setFieldName(QStringLiteral("MA_LY_DO"));
    // Leaving the voucher number blank is refused at once.
    addExitCheck(ui->txtSo_Ct, [this] {
        if (isBlank(ui->txtSo_Ct))
            refuse(QStringLiteral("Chưa vào số chứng từ"), ui->txtSo_Ct);
    });
}

void TTS_DATForm::setUpCodeBoxes()
{
    // Copies from the catalog's current row, so the lookup must already stand on the chosen code.
    // The closures below capture this helper by value, because they run after the function has
    // returned.
    auto copy = [this](const char* to, orv::data::Dataset& catalog, const char* from) {
        qdTS_DAT.fieldByName(QString::fromLatin1(to)).setValue(catalog.fieldByName(QString::fromLatin1(from)).value());
    };
    // The card is their parent, so Qt deletes them with it.
    luTinh = new TZkLookup(this);
    luHuyen = new TZkLookup(this);
    luXa = new TZkLookup(this);
    const struct { TZkLookup* lu; const char* name; orv::data::Dataset* catalog; const char* key; } lookups[] = {
        {luTinh, "luTinh", &TSDMDF->qdDMTINH, "MA_TINH"},
        {luHuyen, "luHuyen", &TSDMDF->qdDMHUYEN, "MA_HUYEN"},
        {luXa, "luXa", &TSDMDF->qdDMXA, "MA_XA"}};
    // Each of these three lookups searches by the same code field that identifies its row.
    for (const auto& l : lookups) {
        l.lu->setObjectName(QString::fromLatin1(l.name));
        l.lu->setLookupDataSet(l.catalog);
        l.lu->KeyField = l.lu->SearchField = QString::fromLatin1(l.key);
        l.lu->LookupType = 11;
        l.lu->FindMode = TZkFindMode::fmAnyPos;
    }
    LuLTS->FormCapTion = QStringLiteral("Chọn loại tài sản");
    LuPB->FormCapTion = QStringLiteral("Chọn phòng ban");
    luDVTS->FormCapTion = QStringLiteral("Chọn đơn vị");
    luTinh->FormCapTion = QStringLiteral("Chọn tỉnh");
    luHuyen->FormCapTion = QStringLiteral("Chọn huyện");
    luXa->FormCapTion = QStringLiteral("Chọn xã");

    // In these entries the first closure readies the list, the second copies from the chosen row,
    // and the third, given only for MA_DVSD, tidies up after a blank code.
    addCodeBox({ui->txtMa_LTS, LuLTS, true, QStringLiteral("MA_HIEU"), true, QStringLiteral("Chọn nhóm tài sản"), {},
                [=] { copy("TEN_LTS", qdDMLTS, "TEN_HIEU"); }, {}});
    addCodeBox({ui->txtMa_Pb, LuPB, false, QStringLiteral("MA_HIEU"), true, QStringLiteral("Chọn đơn vị quản lý"), {},
                [=] {
                    // The department's ID is stored beside its code. Without this copy, ID_PB
                    // would still point to the previous department after a new choice.
                    copy("ID_PB", TSDMDF->qdDmpb, "ID");
                    copy("TEN_PB", TSDMDF->qdDmpb, "TEN_HIEU");
                },
                {}});
    // usingUnits() is called here just to have the list ready; ownChecks uses the dataset it
    // returns.
    addCodeBox({ui->txtMA_DVSD, luDVTS, false, QStringLiteral("MA_HIEU"), false,
                QStringLiteral("Chọn đối tượng sử dụng"), [] { usingUnits(); },
                [=] { copy("TEN_DVSD", TSDMDF->qdDMDVTS, "TEN_HIEU"); },
                [this] {
                    // The using unit may be left blank, and then the name of an earlier choice
                    // must not stay beside the empty code.
                    if (rowText(QStringLiteral("MA_DVSD")).isEmpty())
                        qdTS_DAT.fieldByName(QStringLiteral("TEN_DVSD")).clear();
                }});
    addCodeBox({ui->txtMa_Tinh, luTinh, true, QStringLiteral("MA_TINH"), true, QStringLiteral("Chọn Tỉnh"), {},
                [=] { copy("TEN_TINH", TSDMDF->qdDMTINH, "TEN_TINH"); }, {}});
    addCodeBox({ui->txtMa_Huyen, luHuyen, true, QStringLiteral("MA_HUYEN"), true, QStringLiteral("Chọn huyện"),
                [this] {
                    // Districts can be listed only within a province, so a blank province is
                    // refused before the list is narrowed to the code in its box.
                    if (isBlank(ui->txtMa_Tinh))
                        refuse(QStringLiteral("Chưa vào mã tỉnh"), ui->txtMa_Tinh);
                    narrowDistricts(ui->txtMa_Tinh->text());
                },
                [=] { copy("TEN_HUYEN", TSDMDF->qdDMHUYEN, "TEN_HUYEN"); }, {}});
    addCodeBox({ui->txtMa_DB, luXa, true, QStringLiteral("MA_Xa"), true, QStringLiteral("Chọn xã"),
                [this] {
                    // The same rule one level down: communes are listed only for a district
                    // already entered.
                    if (isBlank(ui->txtMa_Huyen))
                        refuse(QStringLiteral("Chưa vào mã huyện"), ui->txtMa_Huyen);
                    narrowCommunes(ui->txtMa_Huyen->text());
                },
                [=] { copy("TEN_XA", TSDMDF->qdDMXA, "TEN_XA"); }, {}});
}

void TTS_DATForm::narrowDistricts(const QString& province)
{
    ClientQuery& districts = TSDMDF->qdDMHUYEN;
    // The new province takes effect only when the query is opened again. The list is shared, so
    // after calls with "01" and then "02" it holds just the districts of "02", for every user of
    // it.
    districts.close();
    districts.params().param(QStringLiteral("MA_TINH")).setAsString(province);
    districts.open();
}

void TTS_DATForm::narrowCommunes(const QString& district)
{
    ClientQuery& communes = TSDMDF->qdDMXA;
    // Works as narrowDistricts does, with the district's code selecting the communes.
    communes.close();
    communes.params().param(QStringLiteral("MA_HUYEN")).setAsString(district);
    communes.open();
}

QList<QWidget*> TTS_DATForm::nameBoxes() const
{
    return {ui->txtTen_Lts, ui->txtTen_Pb, ui->txtTEN_DVSD, ui->txtTen_Tinh, ui->txtTen_Huyen, ui->txtTen_Xa};
}

QWidget* TTS_DATForm::lastDataField() const
{
    // This is the last box bound in setUpBoxes; if another comes to follow it on the card, return
    // that one instead.
    return ui->cxDBDateEdit4;
}

void TTS_DATForm::insertDefaults()
{
    qdTS_DAT.fieldByName(QStringLiteral("LA_DAT_AO")).setAsInteger(0);
}

void TTS_DATForm::ownChecks()
{
    // No return follows refuse() here or below, so the later steps count on it not coming back
    // after a failed check.
    if (isBlank(ui->txtDia_Chi))
        refuse(QStringLiteral("Chưa vào địa chỉ"), ui->txtDia_Chi);
    const QString province = rowText(QStringLiteral("MA_TINH"));
    if (isBlank(ui->txtMa_Tinh))
        refuse(QStringLiteral("Chưa vào mã tỉnh"), ui->txtMa_Tinh);
    if (!inCatalog(TSDMDF->qdDMTINH, QStringLiteral("MA_TINH"), province))
        refuse(QStringLiteral("Mã tỉnh không có trong danh mục ") + province, ui->txtMa_Tinh);
    // The district must be one of the row's own province and the commune one of its own
    // district, whichever lists the boxes last narrowed.
    const QString district = rowText(QStringLiteral("MA_HUYEN"));
    if (isBlank(ui->txtMa_Huyen))
        refuse(QStringLiteral("Chưa vào mã huyện"), ui->txtMa_Huyen);
    // The row's province has passed its check by now, so a district found in the narrowed list
    // both exists and belongs to that province. Without the narrowing, a list left on another
    // province could reject a right code or accept a wrong one.
    narrowDistricts(province);
    if (!inCatalog(TSDMDF->qdDMHUYEN, QStringLiteral("MA_HUYEN"), district))
        refuse(QStringLiteral("Mã huyện không có trong danh mục ") + district, ui->txtMa_Huyen);
    const QString commune = rowText(QStringLiteral("MA_DIA_BAN"));
    if (isBlank(ui->txtMa_DB))
        refuse(QStringLiteral("Chưa vào mã xã"), ui->txtMa_DB);
    // The commune is checked the same way, against the district just confirmed.
    narrowCommunes(district);
    if (!inCatalog(TSDMDF->qdDMXA, QStringLiteral("MA_XA"), commune))
        refuse(QStringLiteral("Mã xã không có trong danh mục ") + commune, ui->txtMa_DB);
    // A blank using unit passes, and the short circuit then avoids fetching the units at all.
    if (!isBlank(ui->txtMA_DVSD)
        && !inCatalog(usingUnits(), QStringLiteral("MA_HIEU"), rowText(QStringLiteral("MA_DVSD"))))
        refuse(QStringLiteral("Mã đơn vị sử dụng không có trong danh mục ") + rowText(QStringLiteral("MA_DVSD")),
               ui->txtMA_DVSD);
    const QVariant area = qdTS_DAT.fieldByName(QStringLiteral("DIEN_TICH")).value();
    // An area of zero is refused before the split is compared; otherwise six zero uses would agree
    // with it.
    if (LandAreaSplit::valueOf(area) == orv::data::Currency())
        refuse(QStringLiteral("Chưa vào diện tích"), ui->txtDien_Tich);
    QVector<QVariant> uses;
    // These six uses must add up to the land's area; DA_QUI_HOACH is not among them. With an area
    // of 500, uses of 300, 120 and 80 with three zeros balance, while 300, 120 and 70 give 490 and
    // are refused. A new use column has to be added here as well as in setUpBoxes.
    for (const char* use : {"LAM_TRU_SO_NN", "LAM_CO_SO_HD_SN", "KHAC_KD", "KHAC_CHO_THUE", "KHAC_LDLK", "KHAC"})
        uses.append(qdTS_DAT.fieldByName(QString::fromLatin1(use)).value());
    if (!LandAreaSplit::balances(area, uses))
        refuse(QStringLiteral("Tổng diện tích trong hiện trạng sử dụng khác với diện tích khuôn viên đất"),
               ui->txtTRu_SO_NN);
}

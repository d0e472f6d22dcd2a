/*
 * Runs the entry card for buildings on one query, qdTS_NHA, which reads ts_nha together with the
 * catalog names of its codes. Its special part is the split of the floor area over the columns of
 * FloorAreaSplit::useColumns. Leaving the total box computes the first of these uses, and
 * checksAfterNumbering later reads the stored figures back and refuses a negative use or a split
 * that does not balance. Boxes, columns and areas are matched by position, so their order has to
 * agree wherever the split is handled.
 */
#include "register/TS_NHA.h"

#include "register/FloorAreaSplit.h"
#include "register/FundingSplitPanel.h"
#include "register/ReasonRadioGroup.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_TS_NHA.h"

#include <QVBoxLayout>

using orv::data::DbEdit;

// The steps build on each other: hostPanel before ui members are read, the query before the boxes
// bound to it, and FormCreate once boxes, lookups and navigator are in place.
TTS_NHAForm::TTS_NHAForm(QWidget* owner) : TMoneyAssetCard(owner), ui(new Ui::TTS_NHAPanel)
{
    setObjectName(QStringLiteral("TTS_NHAForm"));
    hostPanel(ui);
    // The codes are what the group stores in MA_LY_DO, the field setUpBoxes binds it to.
    // firstReason() returns 006, so that code has to remain among the choices.
    RgLY_DO_TANG->setChoices({{QStringLiteral("006"), QStringLiteral("Xây dựng mới")},
                              {QStringLiteral("007"), QStringLiteral("Tiếp nhận từ điều chuyển")},
                              {QStringLiteral("008"), QStringLiteral("Mua sắm")},
                              {QStringLiteral("071"), QStringLiteral("Trang cấp")},
                              {QStringLiteral("072"), QStringLiteral("Thu hồi")},
                              {QStringLiteral("079"), QStringLiteral("Tăng khác")}},
                             3);

    setUpQueries();
    DataSource1()->setDataset(&qdTS_NHA);
    setUpBoxes();
    setUpMoney(ui->moneyBlock, ui->txtTHOI_GIAN_SU_DUNG);
    // The reason group needs the card's width for its long captions and stands below; the
    // money block's lower row goes under the use group, so the card keeps its height.
    ui->moneyBlock->moveFieldTo(ui->besideMoney, 1);
    ui->moneyBlock->moveChecksTo(ui->besideMoney, 2);
    LuLTS->FormCapTion = QStringLiteral("Chọn nhóm tài sản");
    addCodeBox({ui->txtMa_LTS, LuLTS, true, QStringLiteral("MA_HIEU"), true, QStringLiteral("Chọn nhóm tài sản"), {},
                [this] { copyFromCatalog("TEN_LTS", qdDMLTS, "TEN_HIEU"); }, {}});
    addCommonCodeBoxes(ui->txtMa_Pb, true, ui->txtMA_DVSD, ui->txtMA_LL, ui->txtMA_DT1, ui->txtMa_Dt2);
    // This check hangs on the total box alone. Changing one of the uses does not compute the
    // office area again.
    addExitCheck(ui->txtTONG_DIEN_TICH_SAN, [this] {
        // The handler reads the dataset's field and not the box, so the typed number has to be
        // posted to the field first.
        ui->txtTONG_DIEN_TICH_SAN->postEditValue();
        txtTONG_DIEN_TICH_SANExit();
    });
    DBZKNavigator1()->setVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbNewItem, nbEdit, nbDelete, nbPost, nbList, nbClose});
    resize(774, 635 + DBZKNavigator1()->sizeHint().height());

    TAssetCard::FormCreate();
    // setUpQueries has by now given qdDMLTS the text that limits it to the types of this card.
    openAssetTypes();
    // Reopened so that the card starts with a fresh read of these catalogs of TSDMDF.
    for (ClientQuery* catalog : {&TSDMDF->qdDMLLE, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}) {
        catalog->close();
        catalog->open();
    }
}

TTS_NHAForm::~TTS_NHAForm()
{
    delete ui;
}

// The left joins keep a building in the result even if one of its codes is missing from a catalog;
// its name is then null. The joins use :pma_dv2 themselves, so that parameter needs a value
// whatever the condition says. The condition goes into the text as it stands, and both callers
// pass fixed text and leave the values to parameters.
QString TTS_NHAForm::cardSql(const QString& where)
{
    return QStringLiteral(
               "SELECT ts_nha.*, dmlts.ten_hieu AS ten_lts, dmpb.ten_hieu AS ten_pb, dmdvts.ten_hieu AS ten_dvsd, "
               "dmll.ten_hieu AS ten_ll, dmdt1.ten_hieu AS ten_dt1, dmdt2.ten_hieu AS ten_dt2 FROM ts_nha "
               "LEFT OUTER JOIN dmlts ON (dmlts.phan_loai = ts_nha.phan_loai AND dmlts.ma_hieu = ts_nha.ma_loai_tai_san) "
               "LEFT OUTER JOIN dmpb ON (dmpb.ma_dv2 = :pma_dv2 AND dmpb.ma_hieu = ts_nha.ma_pb) "
               "LEFT OUTER JOIN dmdvts ON (dmdvts.ma_dv2 = :pma_dv2 AND dmdvts.ma_hieu = ts_nha.ma_dvsd) "
               "LEFT OUTER JOIN dmll ON dmll.ma_hieu = ts_nha.ma_ll "
               "LEFT OUTER JOIN dmdt1 ON (dmdt1.ma_dv2 = ts_nha.ma_dv2 AND dmdt1.ma_hieu = ts_nha.ma_dt1) "
               "LEFT OUTER JOIN dmdt2 ON (dmdt2.ma_dv2 = ts_nha.ma_dv2 AND dmdt2.ma_hieu = ts_nha.ma_dt2) WHERE ")
           + where + QStringLiteral(" ORDER BY ts_nha.ngay_ct, ts_nha.ma_tai_san");
}

QString TTS_NHAForm::singleAssetSql() const
{
    // There is no loai_sl condition here, unlike in the card's own query, so the asset is found by
    // its id whatever its loai_sl.
    return cardSql(QStringLiteral("ts_nha.ma_dv2 = :pma_dv2 AND ts_nha.phan_loai = :pphan_loai AND ts_nha.id = :pid"));
}

void TTS_NHAForm::setUpQueries()
{
    TSDMDF->Attach(qdTS_NHA);
    qdTS_NHA.setSql(cardSql(QStringLiteral(
        "ts_nha.ma_dv2 = :pma_dv2 AND ts_nha.loai_sl = :ploai_sl AND ts_nha.phan_loai = :pphan_loai")));
    // The id alone identifies a row of this card.
    qdTS_NHA.keyFields = QStringLiteral("ID");
    qdTS_NHA.updateTableName = QStringLiteral("TS_NHA");
    QVector<FieldShow> shown{{QStringLiteral("ma_loai_tai_san"), QStringLiteral("Mã nhóm TS"), 10},
                             {QStringLiteral("ma_tai_san"), QStringLiteral("Mã tài sản"), 12},
                             {QStringLiteral("ten_tai_san"), QStringLiteral("Tên tài sản"), 100},
                             {QStringLiteral("dia_chi_dat"), QStringLiteral("Đia chỉ"), 100},
                             {QStringLiteral("tong_dien_tich_san"), QStringLiteral("Tổng diện tích sàn"), 18,
                              QStringLiteral(",0.00")},
                             {QStringLiteral("nguyen_gia"), QStringLiteral("Nguyên giá"), 18, QStringLiteral(",0")},
                             {QStringLiteral("gia_tri_con_lai"), QStringLiteral("Giá trị còn lại"), 18,
                              QStringLiteral(",0")}};
    // These columns get their own field name as caption and a width of 0, but the loop below still
    // puts them into listColumns.
    for (const char* column : {"ma_ll", "ma_dt1", "ma_dt2", "thong_so_kt", "ngung_hm", "ten_ll", "ten_dt1", "ten_dt2"})
        shown.append({QString::fromLatin1(column), QString::fromLatin1(column), 0, {}});
    // Appending means this must run once per form, or the columns would be listed twice.
    for (const FieldShow& column : shown)
        listColumns << column.name;
    // The six names come from the joins in cardSql and are not columns of TS_NHA, the table that
    // updates go to. A name joined in there needs an entry here too.
    FieldLayout{shown, true,
                {QStringLiteral("ten_lts"), QStringLiteral("ten_pb"), QStringLiteral("ten_dvsd"), QStringLiteral("ten_ll"),
                 QStringLiteral("ten_dt1"), QStringLiteral("ten_dt2")},
                {}}
        .attach(qdTS_NHA);

    // Offers just the catalog rows with ChiTiet 'C' and loai_ts 2. :PPHAN_LOAI must have its value
    // before the query is opened.
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE (ChiTiet='C') AND PHAN_LOAI=:PPHAN_LOAI and loai_ts=2 "
                                  "order by MA_HIEU"));
    FieldLayout{{{QStringLiteral("ma_hieu"), QStringLiteral("Mã LTS"), 0, {}},
                 {QStringLiteral("ten_hieu"), QStringLiteral("Tên loại tài sản"), 0, {}}},
                true, {}, {}}
        .attach(qdDMLTS);
}

void TTS_NHAForm::setUpBoxes()
{
    // SO_TANG and NAM_XAY_DUNG use the format "0", so the year 1998 shows without a separator,
    // while the two areas show two decimals.
    bindBoxes({
        {ui->txtSo_Ct, "SO_CT", 20, false}, {ui->txtNgay_Ct, "NGAY_CT", 0, false},
        {ui->cxDBTextEdit1, "DIEN_GIAI", 360, false},
        {ui->txtMa_LTS, "MA_LOAI_TAI_SAN", 20, true}, {ui->txtTen_Lts, "TEN_LTS", 0, false},
        {ui->txtMa_Ts, "MA_TAI_SAN", 50, false}, {ui->txtTen_Ts, "TEN_TAI_SAN", 360, false},
        {ui->txtDIA_CHI_DAT, "DIA_CHI_DAT", 360, false}, {ui->txtTHONG_SO_KT, "THONG_SO_KT", 1000, false},
        {ui->txtCap_hang, "CAP_HANG", 20, false}, {ui->txtNAM_XAY_DUNG, "NAM_XAY_DUNG", 4, false, "0"},
        {ui->txtTHOI_GIAN_SU_DUNG, "THOI_GIAN_SU_DUNG", 0, false},
        {ui->txtMa_Pb, "MA_PB", 20, true}, {ui->txtTen_Pb, "TEN_PB", 0, false},
        {ui->txtMA_DVSD, "MA_DVSD", 20, true}, {ui->txtTEN_DVSD, "TEN_DVSD", 0, false},
        {ui->txtMA_LL, "MA_LL", 30, true}, {ui->txtTen_LL, "TEN_LL", 0, false},
        {ui->txtMA_DT1, "MA_DT1", 30, true}, {ui->txtTen_Dt1, "TEN_DT1", 0, false},
        {ui->txtMa_Dt2, "MA_DT2", 30, true}, {ui->txtTen_Dt2, "TEN_DT2", 0, false},
        {ui->txtSo_Tang, "SO_TANG", 3, false, "0"}, {ui->txtDIEN_TICH_XD, "DIEN_TICH_XD", 0, false, ",0.00;(,0.00)"},
        {ui->txtTONG_DIEN_TICH_SAN, "TONG_DIEN_TICH_SAN", 0, false, ",0.00;(,0.00)"},
    });
    // Box i shows column i, so a use added or moved in useColumns has to be added or moved here as
    // well. The loop runs over the seven boxes and therefore needs at least seven columns.
    const auto uses = FloorAreaSplit::useColumns();
    QList<orv::data::DbNumberEdit*> useBoxes{ui->txtTRu_SO_NN, ui->txtTHD_SN, ui->txtKD, ui->txtCho_Thue,
                                             ui->txtLDLK, ui->txtHONHOP, ui->txtKhac};
    for (int i = 0; i < useBoxes.size(); ++i) {
        useBoxes[i]->setDataSource(DataSource1());
        useBoxes[i]->setFieldName(uses[i].toUpper());
        // The part after the semicolon is for negative numbers: -12.5 shows as (12.50), which
        // makes a computed area below zero stand out.
        useBoxes[i]->setDisplayFormat(QStringLiteral(",0.00;(,0.00)"));
    }
    RgLY_DO_TANG->setDataSource(DataSource1());
    RgLY_DO_TANG->setFieldName(QStringLiteral("MA_LY_DO"));
}

QList<QWidget*> TTS_NHAForm::nameBoxes() const
{
    return {ui->txtTen_Lts, ui->txtTen_Pb, ui->txtTEN_DVSD, ui->txtTen_LL, ui->txtTen_Dt1, ui->txtTen_Dt2};
}

QWidget* TTS_NHAForm::lastDataField() const
{
    return ui->txtKhac;
}

// Works out the office area, the first use column, from the total and the uses now in the row, and
// stores it there.
void TTS_NHAForm::txtTONG_DIEN_TICH_SANExit()
{
    FloorAreaSplit::Areas areas;
    // The amounts are gathered in the order of useColumns, so index 0 is the office area that is
    // about to be replaced.
    for (const QString& column : FloorAreaSplit::useColumns())
        areas.uses.append(FundingSplit::amountOf(qdTS_NHA.fieldByName(column).value()));
    areas.total = FundingSplit::amountOf(qdTS_NHA.fieldByName(QStringLiteral("TONG_DIEN_TICH_SAN")).value());
    const auto office = FloorAreaSplit::officeArea(areas);
    // With nothing to change the row is left alone, so merely tabbing through the total box does
    // not put it into edit state.
    if (FundingSplit::amountOf(qdTS_NHA.fieldByName(FloorAreaSplit::useColumns().first()).value()) == office)
        return;
    if (!qdTS_NHA.isEditing())
        qdTS_NHA.edit();
    qdTS_NHA.fieldByName(FloorAreaSplit::useColumns().first()).setAsCurrency(office);
}

void TTS_NHAForm::ownChecks()
{
    // The floor areas are not checked at this point; checksAfterNumbering does that.
    checkForce();
    checkUsingUnit();
    moneyChecks();
}

// Judges the stored figures and corrects none of them. If the user types a use after leaving the
// total box, the office area keeps its earlier value, and the balance test below catches the
// difference.
void TTS_NHAForm::checksAfterNumbering()
{
    FloorAreaSplit::Areas areas;
    for (const QString& column : FloorAreaSplit::useColumns())
        areas.uses.append(FundingSplit::amountOf(qdTS_NHA.fieldByName(column).value()));
    areas.total = FundingSplit::amountOf(qdTS_NHA.fieldByName(QStringLiteral("TONG_DIEN_TICH_SAN")).value());
    // Same order as useColumns, because the index found by firstNegativeUse picks the box that the
    // refusal points to.
    const QList<QWidget*> useBoxes{ui->txtTRu_SO_NN, ui->txtTHD_SN, ui->txtKD, ui->txtCho_Thue,
                                   ui->txtLDLK, ui->txtHONHOP, ui->txtKhac};
    // A negative use (the computed office area can be) is no area at all.
    if (const int negative = FloorAreaSplit::firstNegativeUse(areas); negative >= 0)
        refuse(QStringLiteral("Diện tích hiện trạng sử dụng không được nhỏ hơn 0"), useBoxes[negative]);
    // Balance alone would not be enough: with a total of 100, uses of -20 and 120 add up, which is
    // why the sign is tested first. A split that does not balance has no single wrong box, so the
    // last one is named.
    if (!FloorAreaSplit::balances(areas))
        refuse(QStringLiteral("Tổng diện tích hiện trạng sử dụng khác với tổng diện tích sản"), ui->txtKhac);
}

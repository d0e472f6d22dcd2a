/*
 * Runs the entry card for vehicles on one query, qdTS_OTO, which reads ts_oto together with the
 * catalog names of its codes. lO_to sets the kind of vehicle: it filters the card's rows, goes
 * into new ones, picks the group of asset types and hides the seat count when it is 0. The asset
 * type in turn decides whether a vehicle is kept for the holder of a title. applyUserTitleRule
 * fills or clears the title when the type is chosen, and saveChecks tests it again before saving.
 * Queries, boxes and lookups are set up in that order before FormCreate.
 */
#include "register/TS_OTO.h"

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

#include "ui_TS_OTO.h"

#include <QVBoxLayout>

using orv::data::DbEdit;

TTS_OTOForm::TTS_OTOForm(QWidget* owner) : TMoneyAssetCard(owner), ui(new Ui::TTS_OTOPanel)
{
    setObjectName(QStringLiteral("TTS_OTOForm"));
    hostPanel(ui);
    // Read after hostPanel, because the widgets of a uic-generated class do not exist until its
    // setupUi has run.
    opHien_Trang = ui->opHien_Trang;
    setUpReasonChoices(opHien_Trang);

    setUpQueries();
    DataSource1()->setDataset(&qdTS_OTO);
    setUpBoxes();
    setUpMoney(ui->moneyBlock, ui->txtTHOI_GIAN_SU_DUNG);
    // The check boxes beside the money columns, above the reason group; the drop-down field
    // alone fits under the columns.
    ui->moneyBlock->moveChecksTo(ui->besideMoney, 1);
    setUpCodeBoxes();
    TDBZKNavigator* bar = DBZKNavigator1();
    bar->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbNewItem, nbEdit, nbDelete, nbPost, nbList,
                            nbClose});
    // This card gives the button its own caption; the ampersand makes D its shortcut key.
    bar->GetButtons(nbNewItem)->setText(QStringLiteral("&Dòng Ctừ"));
    addRowsFromNavigator();
    resize(769, 654 + bar->sizeHint().height());

    TSDMDF->qdDMNUOC.close();
    TSDMDF->qdDMNUOC.open();
    TAssetCard::FormCreate();
    // Closed first so that each catalog is read anew, even if it was still open from earlier use.
    for (ClientQuery* catalog : {&TSDMDF->qdDMCDANH, &TSDMDF->qdDMNHANXE, &TSDMDF->qdDMLLE, &TSDMDF->qdDMDT1,
                                 &TSDMDF->qdDmdt2}) {
        catalog->close();
        catalog->open();
    }
}

TTS_OTOForm::~TTS_OTOForm()
{
    // Stands here because the header ui_TS_OTO.h, included above, gives the complete type that the
    // delete needs.
    delete ui;
}

// Nine left joins add the names of the codes, and a vehicle whose code has no catalog row still
// appears, with a null name. The aliases are a contract: ten_nhan_xe, for example, is listed again
// in setUpQueries and bound as TEN_NHAN_XE in setUpBoxes, so a renamed alias must change in all
// three places. The joins use :pma_dv2 too, so it needs a value whatever the condition says.
QString TTS_OTOForm::cardSql(const QString& where)
{
    return QStringLiteral(
               "SELECT ts_oto.*, dmlts.ten_hieu AS ten_lts, dmpb.ten_hieu AS ten_pb, dmdvts.ten_hieu AS ten_dvsd, "
               "dmnuoc.ten_hieu AS ten_nuoc, dmcdanh.ten_hieu AS ten_cdanh, dmnhanxe.ten_hieu AS ten_nhan_xe, "
               "dmll.ten_hieu AS ten_ll, dmdt1.ten_hieu AS ten_dt1, dmdt2.ten_hieu AS ten_dt2 FROM ts_oto "
               "LEFT OUTER JOIN dmlts ON (dmlts.phan_loai = ts_oto.phan_loai AND dmlts.ma_hieu = ts_oto.ma_loai_tai_san) "
               "LEFT OUTER JOIN dmpb ON (dmpb.ma_dv2 = :pma_dv2 AND dmpb.ma_hieu = ts_oto.ma_pb) "
               "LEFT OUTER JOIN dmdvts ON (dmdvts.ma_dv2 = :pma_dv2 AND dmdvts.ma_hieu = ts_oto.ma_dvsd) "
               "LEFT OUTER JOIN dmnuoc ON dmnuoc.ma_hieu = ts_oto.nuoc_sx "
               "LEFT OUTER JOIN dmcdanh ON dmcdanh.ma_hieu = ts_oto.chuc_danh_id "
               "LEFT OUTER JOIN dmnhanxe ON dmnhanxe.ma_hieu = ts_oto.nhan_hieu "
               "LEFT OUTER JOIN dmll ON dmll.ma_hieu = ts_oto.ma_ll "
               "LEFT OUTER JOIN dmdt1 ON (dmdt1.ma_dv2 = ts_oto.ma_dv2 AND dmdt1.ma_hieu = ts_oto.ma_dt1) "
               "LEFT OUTER JOIN dmdt2 ON (dmdt2.ma_dv2 = ts_oto.ma_dv2 AND dmdt2.ma_hieu = ts_oto.ma_dt2) WHERE ")
           + where + QStringLiteral(" ORDER BY ts_oto.ngay_ct, ts_oto.ma_tai_san");
}

QString TTS_OTOForm::singleAssetSql() const
{
    // Leaves out loai_sl and o_to, so the vehicle found can be of another kind than the card was
    // opened for. For a search result openAssetTypes takes the kind from the row.
    return cardSql(QStringLiteral("ts_oto.ma_dv2 = :pma_dv2 AND ts_oto.phan_loai = :pphan_loai AND ts_oto.id = :pid"));
}

void TTS_OTOForm::setUpQueries()
{
    TSDMDF->Attach(qdTS_OTO);
    // The o_to condition matches the value insertDefaults writes, so a vehicle entered here still
    // belongs to the card's rows when the query is read again.
    qdTS_OTO.setSql(cardSql(QStringLiteral("ts_oto.ma_dv2 = :pma_dv2 AND ts_oto.loai_sl = :ploai_sl "
                                           "AND ts_oto.phan_loai = :pphan_loai AND ts_oto.o_to = :po_to")));
    qdTS_OTO.keyFields = QStringLiteral("MA_DV2;ID");
    qdTS_OTO.updateTableName = QStringLiteral("TS_OTO");
    QVector<FieldShow> shown{{QStringLiteral("ma_loai_tai_san"), QStringLiteral("Mã nhóm TS"), 10, {}},
                             {QStringLiteral("ma_tai_san"), QStringLiteral("Mã tài sản"), 12, {}},
                             {QStringLiteral("ten_tai_san"), QStringLiteral("Tên tài sản"), 100, {}},
                             {QStringLiteral("bien_kiem_soat"), QStringLiteral("Biển kiểm soát"), 12, {}},
                             {QStringLiteral("so_khung"), QStringLiteral("Số khung"), 15, {}},
                             {QStringLiteral("so_may"), QStringLiteral("Số máy"), 15, {}},
                             {QStringLiteral("so_cho_ngoi"), QStringLiteral("Số chỗ ngồi"), 6, {}},
                             {QStringLiteral("dungtich_xilanh"), QStringLiteral("Dung tích xi lanh"), 0,
                              QStringLiteral(",0")},
                             {QStringLiteral("nguyen_gia"), QStringLiteral("Nguyên giá"), 18, QStringLiteral(",0")},
                             {QStringLiteral("gia_tri_con_lai"), QStringLiteral("Giá trị còn lại"), 18,
                              QStringLiteral(",0")}};
    // Added with width 0 and the bare field name as caption, after the columns that have a proper
    // one. They still count as list columns through the loop below.
    for (const char* column : {"ma_ll", "ma_dt1", "ma_dt2", "thong_so_kt", "ngung_hm", "ten_ll", "ten_dt1", "ten_dt2"})
        shown.append({QString::fromLatin1(column), QString::fromLatin1(column), 0, {}});
    // The aliases cardSql takes from the catalogs. They are not columns of TS_OTO, the table that
    // updates go to, so they are named to the layout separately.
    QStringList joined;
    for (const char* name : {"ten_lts", "ten_pb", "ten_dvsd", "ten_nuoc", "ten_cdanh", "ten_nhan_xe", "ten_ll",
                             "ten_dt1", "ten_dt2"})
        joined.append(QString::fromLatin1(name));
    // Appends, so a second run on the same form would double the columns.
    for (const FieldShow& column : shown)
        listColumns << column.name;
    FieldLayout{shown, true, joined, {}}.attach(qdTS_OTO);

    setUpGroupCatalog();
}

void TTS_OTOForm::setUpBoxes()
{
    // Seat count and year use the format "0", so 2015 shows without a thousands separator.
    bindBoxes({
        {ui->txtSo_Ct, "SO_CT", 20, false}, {ui->txtNgay_Ct, "NGAY_CT", 0, false},
        {ui->txtDien_Giai, "DIEN_GIAI", 360, false},
        {ui->txtMa_LTS, "MA_LOAI_TAI_SAN", 20, false}, {ui->txtTen_Lts, "TEN_LTS", 0, false},
        {ui->txtMa_Ts, "MA_TAI_SAN", 50, false}, {ui->txtTen_Ts, "TEN_TAI_SAN", 360, false},
        {ui->txtNHAN_HIEU, "NHAN_HIEU", 20, false}, {ui->txtTEN_NHAN_XE, "TEN_NHAN_XE", 0, false},
        {ui->txtNuoc_Sx, "NUOC_SX", 20, true}, {ui->txtTen_nuoc, "TEN_NUOC", 0, false},
        {ui->txtBIEN_KIEM_SOAT, "BIEN_KIEM_SOAT", 20, false}, {ui->txtso_khung, "SO_KHUNG", 30, false},
        {ui->txtso_may, "SO_MAY", 30, false}, {ui->txtdungtich_xilanh, "DUNGTICH_XILANH", 0, false},
        {ui->txtSO_CHO_NGOI, "SO_CHO_NGOI", 2, false, "0"}, {ui->txtNAM_SX, "NAM_SX", 4, false, "0"},
        {ui->txtTHOI_GIAN_SU_DUNG, "THOI_GIAN_SU_DUNG", 0, false}, {ui->txtTHONG_SO_KT, "THONG_SO_KT", 1000, false},
        {ui->txtMa_Pb, "MA_PB", 20, true}, {ui->txtTen_Pb, "TEN_PB", 0, false},
        {ui->txtMA_LL, "MA_LL", 30, true}, {ui->txtTen_LL, "TEN_LL", 0, false},
        {ui->txtMA_DVSD, "MA_DVSD", 20, true}, {ui->txtTEN_DVSD, "TEN_DVSD", 0, false},
        {ui->txtMA_DT1, "MA_DT1", 30, true}, {ui->txtTen_Dt1, "TEN_DT1", 0, false},
        {ui->txtCHUC_DANH_ID, "CHUC_DANH_ID", 20, false}, {ui->txtTEN_CDANH, "TEN_CDANH", 0, false},
        {ui->txtMa_Dt2, "MA_DT2", 30, true}, {ui->txtTen_Dt2, "TEN_DT2", 0, false},
    });
    bindReasonChoices(opHien_Trang);
}

void TTS_OTOForm::setUpCodeBoxes()
{
    // The three lookups are made first because the entries below take their pointers.
    luNhanXe = makeLookup(this, "luNhanXe", &TSDMDF->qdDMNHANXE);
    luNuoc = makeLookup(this, "luNuoc", &TSDMDF->qdDMNUOC);
    luCDANH = makeLookup(this, "luCDANH", &TSDMDF->qdDMCDANH);
    const QString key = QStringLiteral("MA_HIEU");
    // The type is the one code here whose choice reaches beyond its own name: the callback also
    // runs the title rule, since the type decides whether a title applies.
    addCodeBox({ui->txtMa_LTS, LuLTS, true, key, true, QStringLiteral("Chọn nhóm tài sản"), {},
                [this] {
                    copyFromCatalog("TEN_LTS", qdDMLTS, "TEN_HIEU");
                    applyUserTitleRule();
                },
                {}});
    addCodeBox({ui->txtNHAN_HIEU, luNhanXe, true, key, true, QStringLiteral("Chọn nhãn hiệu xe"), {},
                [this] { copyFromCatalog("TEN_NHAN_XE", TSDMDF->qdDMNHANXE, "TEN_HIEU"); }, {}});
    addCodeBox({ui->txtNuoc_Sx, luNuoc, true, key, true, QStringLiteral("Chọn nước sản xuất"), {},
                [this] { copyFromCatalog("TEN_NUOC", TSDMDF->qdDMNUOC, "TEN_HIEU"); }, {}});
    addCommonCodeBoxes(ui->txtMa_Pb, false, ui->txtMA_DVSD, ui->txtMA_LL, ui->txtMA_DT1, ui->txtMa_Dt2);
    // The last function is asked before the lookup opens, and returning false keeps it shut. A
    // title can thus be looked up just for types that serve one.
    addCodeBox({ui->txtCHUC_DANH_ID, luCDANH, true, key, true, QStringLiteral("Chọn chức danh sử dụng xe"), {},
                [this] { copyFromCatalog("TEN_CDANH", TSDMDF->qdDMCDANH, "TEN_HIEU"); }, {},
                [this] { return typeServesATitle(); }});
}

// For a search result the kind is taken from the current row and stored in lO_to itself, so later
// uses of lO_to, such as the seat box in FormShow, follow that vehicle. With no open query or no
// row, lO_to keeps its value.
void TTS_OTOForm::openAssetTypes()
{
    // A search result is of the kind its row says.
    if (lKqTim && qdTS_OTO.isActive() && !qdTS_OTO.isEmpty())
        lO_to = qint16(qdTS_OTO.fieldByName(QStringLiteral("O_TO")).asInteger());
    // Kind 1 opens group 3; other values, 0 included, open group 4.
    openGroupCatalog(lO_to == 1 ? 3 : 4);
}

void TTS_OTOForm::FormShow()
{
    // The base class goes first, so the visibility set below has the last word. It is decided at
    // each showing and thus follows an lO_to that has changed since construction.
    TMoneyAssetCard::FormShow();
    // Any kind but 0 has a seat count; label and box are shown or hidden together.
    const bool seats = lO_to != 0;
    ui->lbSo_Cho_ngoi->setVisible(seats);
    ui->txtSO_CHO_NGOI->setVisible(seats);
}

// Looks at the first seven characters in the box, so a longer code below one of the two groups
// counts as well: 30101021 gives 3010102 and passes. A shorter code such as 30101, or an empty
// box, does not. The class is not tested here; applyUserTitleRule and saveChecks do that
// themselves.
bool TTS_OTOForm::typeServesATitle() const
{
    const QString prefix = ui->txtMa_LTS->text().left(7);
    return prefix == QLatin1String("3010101") || prefix == QLatin1String("3010102");
}

// Brings the title into line with the type just chosen. In class 3 with a type that serves a
// title, the box is enabled and a blank title gets 045. In other cases the box is disabled and a
// title still standing there is removed.
void TTS_OTOForm::applyUserTitleRule()
{
    const bool serves = lPhan_loai == 3 && typeServesATitle();
    ui->txtCHUC_DANH_ID->setEnabled(serves);
    const bool blank = isBlank(ui->txtCHUC_DANH_ID);
    // Fills a blank title only, so going from type 3010101 to 3010102 keeps the title the user
    // picked.
    if (serves && blank)
        qdTS_OTO.fieldByName(QStringLiteral("CHUC_DANH_ID")).setAsString(QStringLiteral("045"));
    else if (!serves && !blank)
        qdTS_OTO.fieldByName(QStringLiteral("CHUC_DANH_ID")).clear();
}

void TTS_OTOForm::insertDefaults()
{
    // The base defaults come first, so the values below win if both set the same field.
    TMoneyAssetCard::insertDefaults();
    qdTS_OTO.fieldByName(QStringLiteral("O_TO")).setAsInteger(lO_to);
    qdTS_OTO.fieldByName(QStringLiteral("HIEN_TRANG_SU_DUNG")).setAsInteger(1);
    // The title box stays off until applyUserTitleRule finds a type that serves one.
    ui->txtCHUC_DANH_ID->setEnabled(false);
}

// Lists the whole sequence itself, because the checks of brand and country belong between the
// common ones. The order decides which complaint the user meets first. Within each code, blank is
// tested before the catalog, so an empty box gets its own message and not one about an unknown
// code.
void TTS_OTOForm::saveChecks()
{
    checkVoucher();
    checkAssetType();
    // The code for the catalog test and the message comes from the row, while the test for blank
    // looks at the box.
    const QString brand = rowText(QStringLiteral("NHAN_HIEU"));
    if (isBlank(ui->txtNHAN_HIEU))
        refuse(QStringLiteral("Chưa vào nhãn hiệu xe"), ui->txtNHAN_HIEU);
    if (!inCatalog(TSDMDF->qdDMNHANXE, QStringLiteral("MA_HIEU"), brand))
        refuse(QStringLiteral("Mã nhãn hiệu xe không có trong danh mục ") + brand, ui->txtNHAN_HIEU);
    checkName();
    const QString country = rowText(QStringLiteral("NUOC_SX"));
    if (isBlank(ui->txtNuoc_Sx))
        refuse(QStringLiteral("Chưa vào nước sản xuất"), ui->txtNuoc_Sx);
    if (!inCatalog(TSDMDF->qdDMNUOC, QStringLiteral("MA_HIEU"), country))
        refuse(QStringLiteral("Mã nước sản xuất không có trong danh mục ") + country, ui->txtNuoc_Sx);
    checkDepartment();
    checkForce();
    checkUsingUnit();
    // In other classes a title is neither demanded nor cleared at this point; applyUserTitleRule
    // removes it when a type is chosen.
    if (lPhan_loai == 3) {
        if (typeServesATitle()) {
            const QString title = rowText(QStringLiteral("CHUC_DANH_ID"));
            if (isBlank(ui->txtCHUC_DANH_ID))
                refuse(QStringLiteral("Chưa vào chức danh sử dụng xe"), ui->txtCHUC_DANH_ID);
            if (!inCatalog(TSDMDF->qdDMCDANH, QStringLiteral("MA_HIEU"), title))
                refuse(QStringLiteral("Mã chức danh sử dụng không có trong danh mục ") + title, ui->txtCHUC_DANH_ID);
        } else if (!qdTS_OTO.fieldByName(QStringLiteral("CHUC_DANH_ID")).isNull()) {
            // A title left over from an earlier type is dropped without a message, since the user
            // has no box enabled to correct it. The null test above avoids changing the row for
            // nothing.
            qdTS_OTO.fieldByName(QStringLiteral("CHUC_DANH_ID")).clear();
        }
    }
    // The money comes last, once the codes have passed.
    moneyChecks();
}

QList<QWidget*> TTS_OTOForm::nameBoxes() const
{
    // One box for each of the nine names that cardSql joins in. A new code with a name needs its
    // box here as well.
    return {ui->txtTen_Lts, ui->txtTen_Pb, ui->txtTEN_NHAN_XE, ui->txtTen_nuoc, ui->txtTEN_CDANH,
            ui->txtTEN_DVSD, ui->txtTen_LL, ui->txtTen_Dt1, ui->txtTen_Dt2};
}

QWidget* TTS_OTOForm::lastDataField() const
{
    return ui->opHien_Trang;
}

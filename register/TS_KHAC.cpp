/*
 * Runs the entry card for rows of TS_KHAC on one query, qdTS_KHAC, which the bound boxes, the code
 * lookups and the navigator share. The query starts on an empty text, and rows arrive by
 * inserting, by a batch of copies or by a search that swaps the query's text and parameters. Batch
 * and search do their slow work under TWait while a ControlsDetached guard keeps the widgets off
 * the dataset. lLoai_Ts steers which asset types are offered, which boxes stay disabled and what
 * kind a new row gets. The constructor prepares the query first, then binds boxes and lookups, and
 * only then calls FormCreate.
 */
#include "register/TS_KHAC.h"

#include "register/FundingSplitPanel.h"
#include "register/NhapLo.h"
#include "register/OtherAssetBatch.h"
#include "register/OtherAssetSearch.h"
#include "register/ReasonRadioGroup.h"
#include "register/TIMTS.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "framework/messages/Wait.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/DataSource.h"
#include "platform/data/Params.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_TS_KHAC.h"

namespace {

/// Keeps the card's controls off a dataset while a worker uses it; they follow it again
/// when this ends, however it ends.
class ControlsDetached {
public:
    explicit ControlsDetached(orv::data::Dataset& ds) : m_ds(ds) { m_ds.disableControls(); }
    // Covers early returns and exceptions. After an explicit release() it changes nothing.
    ~ControlsDetached() { release(); }
    void release()
    {
        // Pairs one enableControls with the one disableControls, however often release() is called
        // before the destructor runs.
        if (!m_released)
            m_ds.enableControls();
        m_released = true;
    }

private:
    // Held by reference and not owned, so the dataset must outlive the guard.
    orv::data::Dataset& m_ds;
    bool m_released = false;
};

}  // namespace

// hostPanel comes before the first read of a ui member, because the widget pointers of a
// uic-generated class are unset until its setupUi has run. The query is set up and handed to the
// data source before the boxes are bound to its fields.
TTS_KHACForm::TTS_KHACForm(QWidget* owner) : TMoneyAssetCard(owner), ui(new Ui::TTS_KHACPanel)
{
    setObjectName(QStringLiteral("TTS_KHACForm"));
    hostPanel(ui);
    opHien_Trang = ui->opHien_Trang;
    setUpReasonChoices(opHien_Trang);

    setUpQueries();
    DataSource1()->setDataset(&qdTS_KHAC);
    setUpBoxes();
    setUpMoney(ui->moneyBlock, ui->txtTHOI_GIAN_SU_DUNG);
    // As on the vehicle card: the check boxes beside the money columns, the field under them.
    ui->moneyBlock->moveChecksTo(ui->besideMoney, 1);
    setUpCodeBoxes();
    TDBZKNavigator* bar = DBZKNavigator1();
    bar->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbBatch, nbInsert, nbNewItem, nbEdit, nbDelete, nbPost,
                            nbList, nbSearch, nbClose});
    addRowsFromNavigator();
    bar->OnBtnBatch = [this](TDBZKNavigator*) { DBZKNavigator1BtnBatch(); };
    bar->OnBtnSearch = [this](TDBZKNavigator*) { DBZKNavigator1BtnSearch(); };
    // The navigator's own height is added to the 600, so the bar takes no room from the panel.
    resize(774, 600 + bar->sizeHint().height());

    TAssetCard::FormCreate();
    // These catalogs belong to TSDMDF and may still be open from earlier use; closing them first
    // makes each one open anew.
    for (ClientQuery* catalog : {&TSDMDF->qdDMLLE, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}) {
        catalog->close();
        catalog->open();
    }
}

TTS_KHACForm::~TTS_KHACForm()
{
    // The header only forward-declares TTS_KHACPanel, so the delete has to stand here, where
    // ui_TS_KHAC.h gives the complete type.
    delete ui;
}

QString TTS_KHACForm::singleAssetSql() const
{
    return OtherAssetSearch::singleAssetSql();
}

void TTS_KHACForm::setUpQueries()
{
    TSDMDF->Attach(qdTS_KHAC);
    // The starting text. A search replaces it with searchSql, and a failed search puts back
    // whatever text was there before.
    qdTS_KHAC.setSql(OtherAssetSearch::emptyCardSql());
    // A row is identified by the two fields together, separated by a semicolon.
    qdTS_KHAC.keyFields = QStringLiteral("MA_DV2;ID");
    qdTS_KHAC.updateTableName = QStringLiteral("TS_KHAC");
    QVector<FieldShow> shown{{QStringLiteral("ma_loai_tai_san"), QStringLiteral("Mã nhóm TS"), 10, {}},
                             {QStringLiteral("ma_tai_san"), QStringLiteral("Mã tài sản"), 12, {}},
                             {QStringLiteral("ten_tai_san"), QStringLiteral("Tên tài sản"), 100, {}},
                             {QStringLiteral("so_ct"), QStringLiteral("Số CT"), 10, {}},
                             {QStringLiteral("ngay_ct"), QStringLiteral("Ngày CT"), 10, {}},
                             {QStringLiteral("so_seri"), QStringLiteral("Số serial"), 15, {}},
                             {QStringLiteral("ma_pb"), QStringLiteral("Đơn vị QL"), 10, {}},
                             {QStringLiteral("nguyen_gia"), QStringLiteral("Nguyên giá"), 18, QStringLiteral(",0")},
                             {QStringLiteral("gia_tri_con_lai"), QStringLiteral("Giá trị còn lại"), 18,
                              QStringLiteral(",0")}};
    QStringList joined;
    for (const char* name : {"ten_lts", "ten_pb", "ten_dvsd", "ten_nuoc", "ten_ll", "ten_dt1", "ten_dt2"})
        joined.append(QString::fromLatin1(name));
    // The list takes its columns from the same table as the field layout, so one edit above
    // changes both. The names are appended, so a second run on the same form would list them
    // twice.
    for (const FieldShow& column : shown)
        listColumns << column.name;
    FieldLayout{shown, true, joined, {}}.attach(qdTS_KHAC);

    setUpGroupCatalog();
}

void TTS_KHACForm::setUpBoxes()
{
    // NAM_SX carries the format "0", so a year such as 2015 shows without a thousands separator.
    bindBoxes({
        {ui->txtSo_Ct, "SO_CT", 20, false}, {ui->txtNgay_Ct, "NGAY_CT", 0, false},
        {ui->txtDien_Giai, "DIEN_GIAI", 360, false},
        {ui->txtMa_LTS, "MA_LOAI_TAI_SAN", 20, false}, {ui->txtTen_Lts, "TEN_LTS", 0, false},
        {ui->txtMa_Ts, "MA_TAI_SAN", 50, false}, {ui->txtTen_Ts, "TEN_TAI_SAN", 360, false},
        {ui->txtTHONG_SO_KT, "THONG_SO_KT", 1000, false},
        {ui->txtso_seri, "SO_SERI", 30, false}, {ui->txtNAM_SX, "NAM_SX", 4, false, "0"},
        {ui->txtTHOI_GIAN_SU_DUNG, "THOI_GIAN_SU_DUNG", 0, false},
        {ui->txtvat_lieu_than_vo, "VAT_LIEU_THAN_VO", 30, false}, {ui->txtBIEN_KIEM_SOAT, "BIEN_KIEM_SOAT", 30, false},
        {ui->txtso_may, "SO_MAY", 30, false}, {ui->txtcong_suat, "CONG_SUAT", 30, false},
        {ui->txtNuoc_Sx, "NUOC_SX", 20, true}, {ui->txtTen_nuoc, "TEN_NUOC", 0, false},
        {ui->txtMA_LL, "MA_LL", 30, true}, {ui->txtTen_LL, "TEN_LL", 0, false},
        {ui->txtMa_Pb, "MA_PB", 20, true}, {ui->txtTen_Pb, "TEN_PB", 0, false},
        {ui->txtMA_DT1, "MA_DT1", 30, true}, {ui->txtTen_Dt1, "TEN_DT1", 0, false},
        {ui->txtMA_DVSD, "MA_DVSD", 20, true}, {ui->txtTEN_DVSD, "TEN_DVSD", 0, false},
        {ui->txtMa_Dt2, "MA_DT2", 30, true}, {ui->txtTen_Dt2, "TEN_DT2", 0, false},
    });
    bindReasonChoices(opHien_Trang);
}

void TTS_KHACForm::setUpCodeBoxes()
{
    // The lookup has to exist before the entry for txtNuoc_Sx takes its pointer.
    luNuoc = makeLookup(this, "luNuoc", &TSDMDF->qdDMNUOC);
    const QString key = QStringLiteral("MA_HIEU");
    // The callback copies the catalog row's TEN_HIEU into TEN_LTS, so the name on the card follows
    // the code.
    addCodeBox({ui->txtMa_LTS, LuLTS, true, key, true, QStringLiteral("Chọn nhóm tài sản"), {},
                [this] { copyFromCatalog("TEN_LTS", qdDMLTS, "TEN_HIEU"); }, {}});
    // A blank country is no country: leaving the box, or F5 in it, clears it and opens nothing.
    addCodeBox({ui->txtNuoc_Sx, luNuoc, true, key, false, QStringLiteral("Chọn nước sản xuất"), {},
                [this] { copyFromCatalog("TEN_NUOC", TSDMDF->qdDMNUOC, "TEN_HIEU"); }, {},
                [this] {
                    // True lets the usual lookup go ahead with the code that was typed.
                    if (!isBlank(ui->txtNuoc_Sx))
                        return true;
                    // The user may pass through the box while merely browsing, so the row is put
                    // into edit state before its fields change.
                    if (!qdTS_KHAC.isEditing())
                        qdTS_KHAC.edit();
                    // Code and name are cleared together; otherwise the name of the earlier
                    // country would stay beside an empty code.
                    qdTS_KHAC.fieldByName(QStringLiteral("NUOC_SX")).clear();
                    qdTS_KHAC.fieldByName(QStringLiteral("TEN_NUOC")).clear();
                    return false;
                }});
    addCommonCodeBoxes(ui->txtMa_Pb, false, ui->txtMA_DVSD, ui->txtMA_LL, ui->txtMA_DT1, ui->txtMa_Dt2,
                       QStringLiteral("Chọn mã đơn vị quản lý"));
}

void TTS_KHACForm::openAssetTypes()
{
    // A search result is of the kind its row says; the card's own kind stays unset.
    int kind = lLoai_Ts;
    // Without an open query and a row there is no LOAI_TS to read; the kind then stays 0 and is
    // treated like kind 1 below.
    if (kind == 0 && qdTS_KHAC.isActive() && !qdTS_KHAC.isEmpty())
        kind = qdTS_KHAC.fieldByName(QStringLiteral("LOAI_TS")).asInteger();
    // Kind 2 opens group 6, while 1 and an undecided 0 open group 5. lLoai_Ts itself is left as it
    // was, so the next call looks at the row again.
    openGroupCatalog(kind == 2 ? 6 : 5);
}

QList<QWidget*> TTS_KHACForm::transportBoxes() const
{
    return {ui->txtvat_lieu_than_vo, ui->txtBIEN_KIEM_SOAT, ui->txtso_may, ui->txtcong_suat};
}

QList<QWidget*> TTS_KHACForm::nameBoxes() const
{
    // These boxes show names copied from the catalogs by code, which is why boxesKeptDisabled
    // starts from this list.
    return {ui->txtTen_Lts, ui->txtTen_Pb, ui->txtTen_nuoc, ui->txtTEN_DVSD, ui->txtTen_LL, ui->txtTen_Dt1,
            ui->txtTen_Dt2};
}

QList<QWidget*> TTS_KHACForm::boxesKeptDisabled() const
{
    QList<QWidget*> kept = nameBoxes();
    // The transport boxes join the list for kind 1 alone. For kind 2, and for the 0 of a mixed
    // search result, just the name boxes are kept disabled.
    if (lLoai_Ts == 1)
        kept += transportBoxes();
    return kept;
}

void TTS_KHACForm::insertDefaults()
{
    // The base class fills its defaults first, so the values set here win if both touch the same
    // field.
    TMoneyAssetCard::insertDefaults();
    qdTS_KHAC.fieldByName(QStringLiteral("LOAI_TS")).setAsInteger(lLoai_Ts);
    qdTS_KHAC.fieldByName(QStringLiteral("HIEN_TRANG_SU_DUNG")).setAsInteger(1);
}

void TTS_KHACForm::ownChecks()
{
    // The order decides which complaint the user meets first.
    checkForce();
    checkUsingUnit();
    moneyChecks();
}

QWidget* TTS_KHACForm::lastDataField() const
{
    return ui->opHien_Trang;
}

// --- batch ---------------------------------------------------------------------------------

void TTS_KHACForm::DBZKNavigator1BtnBatch()
{
    // The number typed includes the asset being copied, so the batch runs for one less: 5 typed
    // means 4 new copies.
    qint64 quantity = 0;
    {
        // The block destroys the dialog before the work starts, and the quantity is what outlives
        // it. Cancelling leaves before the template or the card's rows are touched.
        TNhapLoForm dialog;
        if (dialog.exec() != QDialog::Accepted)
            return;
        quantity = dialog.quantity();
    }
    OtherAssetBatch batch(qdTS_KHAC, qdTS_KHACC, lPhan_loai);
    // Taken before takeTemplate, so the widgets do not follow the dataset during the copying
    // either.
    ControlsDetached detached(qdTS_KHAC);
    batch.takeTemplate();
    try {
        // The lambda works on locals by reference and batch.saved() is read right after it, so
        // this relies on Start1 returning once the work is over.
        TWait(QStringLiteral("Đang thực hiện ....."), 1).Start1([&] { batch.run(quantity - 1); });
    } catch (const SilentAbort&) {
        // The controls come back before the message opens; the guard's destructor would act only
        // after the user had closed it.
        detached.release();
        // Reset here as well, since the rethrow skips the lines after the try block.
        lIsNew = false;
        // The error itself was shown by the runner; the user still needs to know what stayed.
        FormSteps::attention(OtherAssetBatch::stoppedText(batch.saved(), quantity - 1));
        throw;
    }
    FormSteps::doneNotice();
    detached.release();
    lIsNew = false;
}

// --- search --------------------------------------------------------------------------------

void TTS_KHACForm::DBZKNavigator1BtnSearch()
{
    // Declared outside the block so that the criteria outlive the dialog they are read from.
    OtherAssetSearch::Criteria criteria;
    {
        TTimTSForm dialog;
        dialog.LuLTS->setLookupDataSet(&qdDMLTS);
        if (lLoai_Nhap == 2)
            dialog.hideDates();
        if (dialog.exec() != QDialog::Accepted)
            return;
        criteria = dialog.criteria();
    }
    const OtherAssetSearch::Scope scope{TSDMDF->M_MA_DV2, lLoai_Nhap, lPhan_loai, lLoai_Ts};
    // Text and parameters are copied before the new search overwrites them in the query.
    const QString previousSql = qdTS_KHAC.sql();
    const orv::data::Params previousParams = qdTS_KHAC.params();
    // What the card shows, kept here: a search that fails for good (the server gone) must not
    // leave the card without its rows, where neither Close nor Esc would act.
    const bool wasOpen = qdTS_KHAC.isActive();
    const orv::data::RowSet shown = wasOpen ? qdTS_KHAC.toRowSet() : orv::data::RowSet();
    const int shownRow = qdTS_KHAC.recNo();
    {
        // The guard lives in this inner block so that the controls are live again before
        // ShowAssetList opens the list over the rows.
        ControlsDetached detached(qdTS_KHAC);
        qdTS_KHAC.close();
        // Text and parameters must be built from the same scope and criteria, or the values would
        // not match the conditions. The text is set first, then its parameters are filled.
        qdTS_KHAC.setSql(OtherAssetSearch::searchSql(scope, criteria));
        OtherAssetSearch::bind(qdTS_KHAC.params(), scope, criteria);
        try {
            TWait(QStringLiteral("Đang thực hiện tìm..."), 1).Start1([this] { qdTS_KHAC.open(); });
        } catch (...) {
            // The runner has shown the error: the card shows again what it showed before,
            // without asking the server a second time.
            qdTS_KHAC.close();
            // The old text goes back before the old values, the same order as in the search
            // itself.
            qdTS_KHAC.setSql(previousSql);
            qdTS_KHAC.params().assignValues(previousParams);
            // A card that had no open query stays closed; otherwise the kept rows are loaded
            // first, because the row number means something only once they are there.
            if (wasOpen) {
                qdTS_KHAC.loadRowSet(shown);
                qdTS_KHAC.setRecNo(shownRow);
            }
            // Passing the error on also keeps the list window from opening over the old rows.
            throw;
        }
    }
    ShowAssetList();
}

/*
 * Lists a unit's other assets under a find box, with six tabs below that follow the list's current
 * row. The list opens on a statement that yields no rows; a search swaps in its own SQL and
 * parameters and reopens the same dataset. Both fetches go through fetchAssetsWaiting, which keeps
 * the controls quiet while another thread works on the data. Insert, edit and delete reach the
 * form through the tab panel's callbacks with a change kind, which picks the tab's dataset. The
 * opener must set lPhan_loai before openAssetList, and lLoai_Ts too before a search or a
 * change-of-use voucher.
 */
#include "changes/BD_KHAC.h"

#include "changes/ChangeBrowsing.h"
#include "changes/ChangeTabsPanel.h"
#include "changes/TimBD_KHAC.h"
#include "changes/VoucherForm.h"
#include "changes/VoucherOpener.h"

#include "core/TSDMD.h"
#include "framework/messages/SilentAbort.h"
#include "framework/messages/Wait.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ChangeKinds;
using orv::data::Dataset;
using orv::data::Field;
using orv::data::FieldKind;
using orv::data::FieldType;

namespace {

const QString money = QStringLiteral(",0;(,0)");
const QString date = QStringLiteral("dd/mm/yyyy");

/// The state of use as the change-of-use tab names it.
QString stateOfUseName(int code)
{
    // A code outside 1 to 6 gives an empty name, so the column stays blank instead of failing.
    switch (code) {
    case 1: return QStringLiteral("Quản lý nhà nước");
    case 2: return QStringLiteral("Hoạt động sự nghệp - kinh doanh");
    case 3: return QStringLiteral("Hoạt động sự nghệp - không kinh doanh");
    case 4: return QStringLiteral("Cho thuê");
    case 5: return QStringLiteral("Liên doanh, liên kết");
    case 6: return QStringLiteral("Sử dụng khác");
    default: return {};
    }
}

/// Every row of `ds` is held in memory, so the grid moves the cursor without further reads.
void freeze(const QList<Dataset*>& sets)
{
    for (Dataset* d : sets)
        d->disableControls();
}
// Takes the same list that freeze got, so that each disableControls has its matching
// enableControls.
void thaw(const QList<Dataset*>& sets)
{
    for (Dataset* d : sets)
        d->enableControls();
}

}  // namespace

// Order matters: the SQL is set before the datasets are attached and given extra fields, and
// setUpAssetGrid creates the tab panel that setUpTabs fills.
TBD_KHACFORM::TBD_KHACFORM(QWidget* owner) : TBaseDmForm(owner)
{
    setObjectName(QStringLiteral("TBD_KHACFORM"));
    qdTS_KHAC.setSql(openingText());
    qdTS_KHAC.keyFields = QStringLiteral("ID");
    qdTS_KHAC.updateTableName = QStringLiteral("TS_KHAC");
    qdHAOMON.setSql(QStringLiteral("SELECT * FROM HAOMON WHERE ID_TS = :ID_TS AND MA_DV2 = :PMA_DV2 AND NAM <= :PNAM ORDER BY NAM"));
    qdDMLD.setSql(QStringLiteral("select * from DMLD order by MA_HIEU"));
    for (ClientQuery* q : {&qdTS_KHAC, &qdHAOMON, &qdDMLD})
        TSDMDF->Attach(*q);
    // Wear is cut off at the working year as it stands now; openTabs sets only the unit, so this
    // value lasts as long as the form.
    qdHAOMON.params().param(QStringLiteral("PNAM")).setAsInteger(TSDMDF->M_Nam);
    addNamedFields();
    // Ties each tab dataset's ID_TS to the list's ID, so moving to the asset with ID 12 brings the
    // tabs the rows whose ID_TS is 12.
    m_follow = std::make_unique<JointDetails>(qdTS_KHAC, QStringLiteral("ID"), QStringLiteral("ID_TS"), tabDatasets().toVector());
    SrcDm()->setDataset(&qdTS_KHAC);
    setUpAssetGrid();
    setUpTabs();

    TDBZKNavigator* bar = DBZKNavigator1();
    // The list itself is read-only, so its bar offers no insert, edit or delete; changes are
    // entered from the tabs.
    bar->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbSearch, nbClose});
    bar->OnBtnSearch = [this](TDBZKNavigator*) { DBZKNavigator1BtnSearch(); };
    // The reason names on three tabs are looked up in this catalog, and openTabs does not open it.
    qdDMLD.open();
    resize(900, 620);
}

TBD_KHACFORM::~TBD_KHACFORM()
{
    // The follower is built on the list and tab datasets, so it goes first, while they still
    // exist.
    m_follow.reset();
}

QString TBD_KHACFORM::openingText()
{
    // LIMIT 0 fetches the columns without rows, so the grid can be laid out before a search. The
    // column set, ten_lts included, matches that of ChangeSearch::statement, which later takes
    // this text's place.
    return QStringLiteral("SELECT ts_khac.*, dmlts.ten_hieu AS ten_lts FROM ts_khac LEFT JOIN dmlts"
                          " ON dmlts.phan_loai = ts_khac.phan_loai AND ts_khac.ma_loai_tai_san = dmlts.ma_hieu"
                          " WHERE ts_khac.ma_dv2 = :pma_dv2 AND ts_khac.phan_loai = :pphan_loai"
                          " ORDER BY ts_khac.ma_loai_tai_san, ts_khac.ma_tai_san LIMIT 0");
}

QList<ClientQuery*> TBD_KHACFORM::tabDatasets()
{
    // The follower, the freeze around a fetch and openTabs all take this list, so a dataset added
    // here is covered by all three. It then needs an ID_TS to follow and a PMA_DV2 parameter.
    return {&qdTANG_NG, &qdGIAM_NG, &qdTHANHLY, &qdDCTS, &qdTHAYDOI_HT, &qdHAOMON};
}

QTabWidget* TBD_KHACFORM::PageControl1() const { return m_panel->pages(); }

TDBZKNavigator* TBD_KHACFORM::navigatorOf(int change) const
{
    return m_panel->navigatorOf(change);
}

void TBD_KHACFORM::addNamedFields()
{
    ChangeBrowsing::addReasonNames(qdTANG_NG, qdGIAM_NG, qdTHANHLY, qdDMLD);
    // The change row stores only the code HIEN_TRANG_SU_DUNG; the name is worked out for display
    // from stateOfUseName, so code 4 shows as "Cho thuê".
    qdTHAYDOI_HT.addField(QStringLiteral("TEN_HT"), FieldType::String, 100, FieldKind::Calculated);
    qdTHAYDOI_HT.on.onCalcFields = [](Dataset& d) {
        d.fieldByName(QStringLiteral("TEN_HT")).setValue(stateOfUseName(d.fieldByName(QStringLiteral("HIEN_TRANG_SU_DUNG")).asInteger()));
    };
}

void TBD_KHACFORM::setUpAssetGrid()
{
    // The find box above the list, always shown: it narrows the fetched rows as typed.
    auto* findPanel = new QWidget(this);
    findPanel->setObjectName(QStringLiteral("FindPanel"));
    auto* findLayout = new QHBoxLayout(findPanel);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("Tìm"), findPanel));
    m_find = new QLineEdit(findPanel);
    m_find->setObjectName(QStringLiteral("txtFind"));
    m_find->setMaximumWidth(260);
    findLayout->addWidget(m_find);
    findLayout->addStretch();
    // Typing filters the rows already in the grid model and sends no query; the navigator's search
    // is what fetches other rows.
    connect(m_find, &QLineEdit::textChanged, this, [this](const QString& text) { gridModel()->setSearchText(text); });

    // Relies on the base form having a child pnlClient laid out by a QVBoxLayout.
    auto* client = findChild<QWidget*>(QStringLiteral("pnlClient"));
    auto* layout = qobject_cast<QVBoxLayout*>(client->layout());
    layout->insertWidget(0, findPanel);
    m_panel = new ChangeTabsPanel(client);
    layout->addWidget(m_panel, 1);
    // With the find panel inserted at 0, index 1 is the item that used to stand first. It gets the
    // same stretch as the tab panel, so the two share the spare height.
    layout->setStretch(1, 1);

    ChangeBrowsing::showAssetList(*this, qdTS_KHAC);
}

void TBD_KHACFORM::setUpTabs()
{
    // Labels hold Vietnamese letters and are decoded as UTF-8; field names are plain ASCII, for
    // which Latin-1 is enough.
    const auto col = [](const char* name, const char* label, const QString& format = {}) {
        return FieldShow{QString::fromLatin1(name), QString::fromUtf8(label), 0, format};
    };
    const FieldShow soCt = col("SO_CT", "Số chứng từ"), ngay = col("NGAY_BIEN_DONG", "Ngày", date);
    // The columns that increases and decreases share. NGUYEN_GIA has no label here because each
    // tab names it differently below.
    const QList<FieldShow> value{col("TEN_LD", "Lý do"), col("NGUYEN_GIA", "", money), col("NGUYEN_GIA_NS", "Ngân sách", money),
                                 col("NGUYEN_GIA_KHAC", "Nguồn khác", money), col("SO_NAM_CON_SU_DUNG", "Số năm còn sử dụng")};
    QVector<FieldShow> increase{col("SO_CT", "Số CT"), ngay};
    increase += value;
    // Two columns, number and date, come before the shared ones, so index 3 is NGUYEN_GIA: SO_CT
    // 0, NGAY_BIEN_DONG 1, TEN_LD 2, NGUYEN_GIA 3. Another column placed ahead of it would shift
    // the index here and in the decrease tab.
    increase[3].label = QStringLiteral("Nguyên giá tăng");
    QVector<FieldShow> decrease{soCt, ngay};
    decrease += value;
    decrease[3].label = QStringLiteral("Nguyên giá giảm");
    const QStringList names{QStringLiteral("TEN_DVSD"), QStringLiteral("TEN_LL"), QStringLiteral("TEN_DT1"), QStringLiteral("TEN_DT2")};

    m_panel->addTab(Increase, this, qdTANG_NG, {increase, true, {}, {}});
    m_panel->addTab(Decrease, this, qdGIAM_NG, {decrease, true, {}, {}});
    m_panel->addTab(ChangeOfUse, this, qdTHAYDOI_HT,
                    {{soCt, ngay, col("THONG_SO_KT", "Thông số kỹ thuật"), col("TEN_HT", "Hiện trạng sử dụng")}, true, names, {}});
    m_panel->addTab(Transfer, this, qdDCTS,
                    {{soCt, ngay, col("MA_PB", "Mã đối tượng sử dụng mới"), col("TEN_PB", "Tên đối tượng sử dụng mới")}, true, {}, {}});
    m_panel->addTab(Disposal, this, qdTHANHLY, {{soCt, ngay, col("TEN_LD", "Lý do")}, true, {}, {}});
    m_panel->addTab(ChangeTabsPanel::Wear, this, qdHAOMON, {{col("NAM", "Năm"), col("SO_HM", "Số hao mòn", money)}, true, {}, {}});
    // The panel reports the change kind of the tab whose button was pressed, so one handler serves
    // all tabs.
    m_panel->onInsert = [this](int change) { insertOn(change); };
    m_panel->onEdit = [this](int change) { editOn(change); };
    m_panel->onDelete = [this](int change) { deleteOn(change); };
    // The page is chosen first because buildCurrent works on whichever page is current.
    m_panel->pages()->setCurrentWidget(m_panel->page(ChangeOfUse));
    m_panel->buildCurrent();
}

void TBD_KHACFORM::fetchAssetsWaiting(const QString& text, const std::function<void()>& fetch)
{
    // The fetch runs on the wait runner's thread: no control of the list or its tabs may
    // hear of it until it has ended.
    QList<Dataset*> frozen{&qdTS_KHAC};
    // The tabs follow the list's current row, so they are frozen along with it.
    for (ClientQuery* q : tabDatasets())
        frozen << q;
    freeze(frozen);
    try {
        TWait(text, 1).Start1(fetch);
    } catch (...) {
        // A failed fetch must thaw the controls too, or the list and tabs would stay frozen; the
        // error then goes on to the caller.
        thaw(frozen);
        throw;
    }
    thaw(frozen);
}

void TBD_KHACFORM::openAssetList()
{
    // Unit and class are copied here, so the fetch on the other thread works with fixed values and
    // does not read the form or TSDMDF.
    const QString unit = TSDMDF->M_MA_DV2;
    const int assetClass = lPhan_loai;
    fetchAssetsWaiting(QStringLiteral("Đang thực hiện ....."), [this, unit, assetClass] {
        qdTS_KHAC.close();
        qdTS_KHAC.params().param(QStringLiteral("PMA_DV2")).setAsString(unit);
        qdTS_KHAC.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(assetClass);
        qdTS_KHAC.open();
    });
}

void TBD_KHACFORM::openTabs()
{
    // The unit must be in each dataset before openAll, which opens them together; the asset's ID
    // is supplied by the follower.
    for (ClientQuery* q : tabDatasets())
        q->params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    m_follow->openAll();
}

// --- search ---------------------------------------------------------------------------------

void TBD_KHACFORM::DBZKNavigator1BtnSearch()
{
    auto dialog = std::make_unique<TTimBD_KHACForm>();
    // Other transport vehicles have groups of their own type.
    dialog->openGroups(lPhan_loai, lLoai_Ts == 2 ? 6 : 5);
    // Cancelling leaves the present list and its SQL untouched.
    if (dialog->exec() != QDialog::Accepted)
        return;
    const ChangeSearch::Criteria criteria = dialog->criteria();
    // The scope limits the search to the form's unit, class and kind and to the working year. It
    // is captured by value, like the criteria, for use on the wait runner's thread.
    const ChangeSearch::Scope scope{TSDMDF->M_MA_DV2, lPhan_loai, lLoai_Ts, TSDMDF->M_Nam};
    try {
        fetchAssetsWaiting(QStringLiteral("Đang thực hiện tìm..."), [this, criteria, scope] {
            qdTS_KHAC.close();
            // The parameters belong to the statement, so the new text is set before they are
            // bound, and bind gets the same criteria that built the text.
            qdTS_KHAC.setSql(ChangeSearch::statement(criteria));
            ChangeSearch::bind(qdTS_KHAC.params(), criteria, scope);
            qdTS_KHAC.open();
        });
    } catch (...) {
        // The wait runner has shown the error: the list comes back empty, so the user can
        // search again.
        qdTS_KHAC.close();
        // The failed search may have left its own SQL in the dataset, so the opening text and both
        // its parameters are set again before reopening.
        qdTS_KHAC.setSql(openingText());
        qdTS_KHAC.params().param(QStringLiteral("PMA_DV2")).setAsString(scope.unit);
        qdTS_KHAC.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(scope.assetClass);
        qdTS_KHAC.open();
        // Passed on so that the caller's action ends as well; the list is already usable again.
        throw;
    }
}

// --- change tabs ----------------------------------------------------------------------------

void TBD_KHACFORM::prepareVoucher(TVoucherForm& voucher) const
{
    // Only change-of-use vouchers for kind 1 go on to the loop that disables the vehicle boxes;
    // with kind 2 they stay enabled.
    if (voucher.changeKind() != ChangeOfUse || lLoai_Ts != 1)
        return;
    // The vehicle data concern other transport vehicles only.
    for (const char* name : {"txtvat_lieu_than_vo", "txtBIEN_KIEM_SOAT", "txtso_may", "txtcong_suat"})
        if (QWidget* w = voucher.findChild<QWidget*>(QString::fromLatin1(name)))
            w->setEnabled(false);
}

void TBD_KHACFORM::insertOn(int change)
{
    // A refusal throws SilentAbort after its message, so no voucher opens for a second disposal or
    // without an asset.
    ChangeBrowsing::refuseNewChange(change, qdTHANHLY, qdTS_KHAC, AssetKind::Other);
    VoucherOpener::openNew(m_tabs.of(change), qdTS_KHAC, AssetKind::Other, change, lPhan_loai,
                           [this](TVoucherForm& v) { prepareVoucher(v); });
}

void TBD_KHACFORM::editOn(int change)
{
    ClientQuery& rows = m_tabs.of(change);
    // Without a change row there is nothing to edit, so the button does nothing.
    if (rows.isEmpty())
        return;
    VoucherOpener::openExisting(rows, qdTS_KHAC, AssetKind::Other, [this](TVoucherForm& v) { prepareVoucher(v); });
}

void TBD_KHACFORM::deleteOn(int change)
{
    ChangeBrowsing::deleteChange(m_tabs.of(change));
}

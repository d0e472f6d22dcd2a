/*
 * Builds the statements behind one asset list and its change tabs, then lays a browser over them.
 * The query set exists first and is handed to the browser, which owns it from then on and works on
 * its datasets by reference. The list's current asset drives the tab datasets through the
 * follower, which passes its key into their asset parameter. Parameters must be bound before a
 * read: the list's and the first tabs' reads rely on separate bind calls, while reopening the tabs
 * binds by itself. Clicks in a tab come back as a change kind, which selects the dataset the
 * voucher works on.
 */
#include "changes/KindChangeBrowser.h"

#include "changes/ChangeBrowsing.h"
#include "changes/ChangeTabsPanel.h"
#include "changes/VoucherForm.h"
#include "changes/VoucherOpener.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "framework/lists/GridFindPanel.h"
#include "framework/lists/GridView.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ChangeKinds;

namespace {

// The section after the semicolon is for negatives, so -5 shows as (5) rather than with a minus
// sign.
const QString money = QStringLiteral(",0;(,0)");
const QString area = QStringLiteral(",0.00;(,0.00)");
const QString date = QStringLiteral("dd/mm/yyyy");

/// The asset list of `kind`: every column of the asset table and its group's name, for the
/// unit and class; vehicles of one flag and houses recorded by the year's end (or undated).
QString assetListText(AssetKind kind)
{
    // The table name is spliced into the text, because a parameter can stand only for a value; one
    // arg(t) replaces each %1 in its string. The unit, class, flag and date stay parameters.
    const QString t = assetTable(kind);
    QString where = QStringLiteral(" WHERE %1.ma_dv2 = :pma_dv2 AND %1.phan_loai = :pphan_loai").arg(t);
    if (kind == AssetKind::Vehicle)
        where += QStringLiteral(" AND %1.o_to = :po_to").arg(t);
    // Land gets no date condition, so its statement has no :pngay2. For the other kinds bindAssets
    // does not set it, nor the vehicles' :po_to: whoever binds the list must supply both through
    // `extra`.
    if (kind != AssetKind::Land)
        where += QStringLiteral(" AND (%1.ngay_ct IS NULL OR %1.ngay_ct <= :pngay2)").arg(t);
    // The left join keeps an asset whose group code is missing from the catalog; its ten_lts is
    // then null. Both phan_loai and the code must match, so the same group code in another class
    // does not lend its name.
    return QStringLiteral("SELECT %1.*, dmlts.ten_hieu AS ten_lts FROM %1 LEFT JOIN dmlts"
                          " ON dmlts.phan_loai = %1.phan_loai AND %1.ma_loai_tai_san = dmlts.ma_hieu")
               .arg(t)
        + where + QStringLiteral(" ORDER BY %1.ma_loai_tai_san, %1.ma_tai_san").arg(t);
}

/// The tabs follow the list's asset: its key into their parameter.
const QString assetKey = QStringLiteral("ID");
const QString assetParam = QStringLiteral("ID_TS");

// Labels hold Vietnamese letters and are decoded as UTF-8; field names are plain ASCII, for which
// Latin-1 is enough.
FieldShow col(const char* name, const char* label, const QString& format = {})
{
    return FieldShow{QString::fromLatin1(name), QString::fromUtf8(label), 0, format};
}

}  // namespace

KindChangeQueries::KindChangeQueries(AssetKind kind) : kind(kind), assets(QStringLiteral("qdTS_") + suffix(kind)), tabs(kind)
{
    // The statement joins a second table, so the key field and the table to update are named
    // explicitly: ID, and the asset table of this kind.
    assets.setSql(assetListText(kind));
    assets.keyFields = QStringLiteral("ID");
    assets.updateTableName = assetTable(kind).toUpper();
    qdHAOMON.setSql(QStringLiteral("SELECT * FROM HAOMON WHERE ID_TS = :ID_TS AND MA_DV2 = :PMA_DV2 AND NAM <= :PNAM ORDER BY NAM"));
    qdDMLD.setSql(QStringLiteral("select * from DMLD order by MA_HIEU"));
    for (ClientQuery* q : {&assets, &qdHAOMON, &qdDMLD})
        TSDMDF->Attach(*q);
    // Set here for a first read and again in bindTabs, which picks up a working year changed since
    // construction.
    qdHAOMON.params().param(QStringLiteral("PNAM")).setAsInteger(TSDMDF->M_Nam);
    // These three sets are the ones whose tabs show a TEN_LD column; transfers and changes of use
    // carry no reason.
    ChangeBrowsing::addReasonNames(tabs.qdTANG_NG, tabs.qdGIAM_NG, tabs.qdTHANHLY, qdDMLD);
    // Made last, since it is given the list and the finished set of tab datasets. A dataset left
    // out of tabDatasets would not follow the current asset.
    m_follow = std::make_unique<JointDetails>(assets, assetKey, assetParam, tabDatasets().toVector());
}

KindChangeQueries::~KindChangeQueries()
{
    // The follower refers to the datasets, so it goes while they still exist. Keep this ahead of
    // anything that tears down a query.
    m_follow.reset();
}

QList<ClientQuery*> KindChangeQueries::tabDatasets()
{
    // Binding, the first read and the follower all take their datasets from here, so a new tab
    // dataset has to be added to this list to be bound, read and followed.
    QList<ClientQuery*> sets{&tabs.qdTANG_NG, &tabs.qdGIAM_NG, &tabs.qdTHANHLY, &tabs.qdDCTS, &tabs.qdTHAYDOI_HT};
    if (kind != AssetKind::Land)
        sets << &qdHAOMON;
    return sets;
}

void KindChangeQueries::bindAssets(qint16 assetClass, const std::function<void(orv::data::Params&)>& extra)
{
    assets.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    assets.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(assetClass);
    // Runs after the unit and class are set, so a value that `extra` writes for either of them
    // wins.
    if (extra)
        extra(assets.params());
}

void KindChangeQueries::bindTabs()
{
    for (ClientQuery* q : tabDatasets())
        q->params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    // Outside the loop because only the wear statement has a year. For land this sets a parameter
    // of a query that the list above leaves out.
    qdHAOMON.params().param(QStringLiteral("PNAM")).setAsInteger(TSDMDF->M_Nam);
}

JointReadAhead::Then KindChangeQueries::firstTabs(JointReadAhead::Then along)
{
    // Each tab dataset gets one link that fills its ID_TS from the ID of the asset list, so the
    // tabs can be requested before the first asset is known here. A house has six such links, land
    // five.
    JointReadAhead::Then then;
    for (ClientQuery* q : tabDatasets()) {
        then.queries << q;
        then.links.append({q, assetParam, &assets, assetKey});
    }
    then.queries += along.queries;
    then.links += along.links;
    return then;
}

void KindChangeQueries::openTabs(const QVector<ClientQuery*>& along)
{
    bindTabs();
    m_follow->openAll(along);
}

// `queries` must not be null. m_q is declared before the reference members, whose initialisers
// dereference it, so moving that declaration below them would make them read an unset pointer.
TKindChangeBrowser::TKindChangeBrowser(std::unique_ptr<KindChangeQueries> queries, QWidget* owner)
    : TBaseDmForm(owner), m_q(std::move(queries))
{
    // The grid step creates m_panel and the tab step fills it, so the two calls cannot be swapped.
    SrcDm()->setDataset(&assets);
    setUpAssetGrid();
    setUpTabs();

    // No search here: the list holds every asset of the class from the start.
    DBZKNavigator1()->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbClose});
    resize(900, 620);
}

TKindChangeBrowser::~TKindChangeBrowser() = default;

QTabWidget* TKindChangeBrowser::PageControl1() const { return m_panel->pages(); }

TDBZKNavigator* TKindChangeBrowser::navigatorOf(int change) const
{
    return m_panel->navigatorOf(change);
}

void TKindChangeBrowser::setUpAssetGrid()
{
    // Relies on the base form having a child named pnlClient with a vertical layout; both results
    // are used at once.
    auto* client = findChild<QWidget*>(QStringLiteral("pnlClient"));
    auto* layout = qobject_cast<QVBoxLayout*>(client->layout());
    if (m_q->kind == AssetKind::Vehicle) {
        // The vehicles' find box, always shown: it narrows the fetched rows as typed.
        auto* findPanel = new GridFindPanel(client);
        findPanel->setObjectName(QStringLiteral("FindPanel"));
        m_find = findPanel->findEdit();
        connect(findPanel, &GridFindPanel::searchChanged, this, [this](const QString& text) { gridModel()->setSearchText(text); });
        // Index 0 puts the box above the grid and moves the grid down one place, which is why its
        // position is looked up again below.
        layout->insertWidget(0, findPanel);
    }
    m_panel = new ChangeTabsPanel(client);
    // The panel and the grid both get stretch 1 and so share the spare height equally.
    layout->addWidget(m_panel, 1);
    layout->setStretch(layout->indexOf(GrdBaseDmView()), 1);

    ChangeBrowsing::showAssetList(*this, assets);
}

void TKindChangeBrowser::setUpTabs()
{
    const bool land = m_q->kind == AssetKind::Land;
    const FieldShow soCt = col("SO_CT", "Số chứng từ"), ngay = col("NGAY_BIEN_DONG", "Ngày", date);
    // Increases and decreases show the same fields and differ only in captions. Land is measured
    // by area and value, the other kinds by cost, its split by source and the remaining years.
    const auto value = [&](bool increase) -> QVector<FieldShow> {
        if (land)
            return {soCt, ngay, col("TEN_LD", increase ? "Lý do tăng" : "Lý do giảm"),
                    col("DIEN_TICH", increase ? "Diện tích tăng" : "Diện tích giảm", area),
                    col("GIA_TRI", increase ? "Giá trị tăng" : "Giá trị giảm", money)};
        return {soCt, ngay, col("TEN_LD", increase ? "Lý do tăng" : "Lý do"),
                col("NGUYEN_GIA", increase ? "Nguyên giá tăng" : "Nguyên giá giảm", money), col("NGUYEN_GIA_NS", "Ngân sách", money),
                col("NGUYEN_GIA_KHAC", "Nguồn khác", money), col("SO_NAM_CON_SU_DUNG", "Số năm còn sử dụng")};
    };
    // Vehicles show just the number plate. Land and houses show seven areas: the first two come
    // from differently named fields, the other five are shared.
    QVector<FieldShow> use{soCt, ngay};
    if (m_q->kind == AssetKind::Vehicle)
        use << col("BIEN_KIEM_SOAT", "Biển kiểm soát");
    else
        use << (land ? col("LAM_TRU_SO_NN", "Làm trụ sở", area) : col("LAM_TRU_SO_LV", "Trụ sở làm việc", area))
            << (land ? col("LAM_CO_SO_HD_SN", "Làm cơ sở HĐSN", area) : col("HD_SN", "Hoạt động sự nghiệp", area))
            << col("KHAC_LAM_NHA_O", "Làm nhà ở", area) << col("KHAC_CHO_THUE", "Cho thuê", area)
            << col("KHAC_BI_LAN_CHIEM", "Bị lấn chiếm", area) << col("KHAC_BO_TRONG", "Bỏ trống", area) << col("KHAC", "Khác", area);
    const QStringList names{QStringLiteral("TEN_DVSD"), QStringLiteral("TEN_LL"), QStringLiteral("TEN_DT1"), QStringLiteral("TEN_DT2"),
                            QStringLiteral("TEN_TINH"), QStringLiteral("TEN_HUYEN"), QStringLiteral("TEN_XA")};

    m_panel->addTab(Increase, this, qdTANG_NG, {value(true), true, {}, {}});
    m_panel->addTab(Decrease, this, qdGIAM_NG, {value(false), true, {}, {}});
    m_panel->addTab(ChangeOfUse, this, qdTHAYDOI_HT, {use, true, names, {}});
    m_panel->addTab(Transfer, this, qdDCTS,
                    {{soCt, land ? col("NGAY_BIEN_DONG", "Ngày biến động", date) : ngay, col("MA_PB", "Mã đối tượng sử dụng mới"),
                      col("TEN_PB", "Tên đối tượng sử dụng mới")},
                     true, {}, {}});
    m_panel->addTab(Disposal, this, qdTHANHLY, {{soCt, ngay, col("TEN_LD", "Lý do")}, true, {}, {}});
    // Added for land as well, so that the naming loop below finds a page for each of its six
    // entries.
    m_panel->addTab(ChangeTabsPanel::Wear, this, qdHAOMON, {{col("NAM", "Năm"), col("SO_HM", "Số hao mòn", money)}, true, {}, {}});
    m_panel->onInsert = [this](int change) { insertOn(change); };
    m_panel->onEdit = [this](int change) { editOn(change); };
    m_panel->onDelete = [this](int change) { deleteOn(change); };

    // The tabs carry the names this browser's users and tests know them by.
    const struct { int change; const char* name; } pages[] = {
        {Increase, "TTANG_NG"}, {Decrease, "TGIAM_NG"}, {ChangeOfUse, "TTHAY_DOI_HT"},
        {Transfer, "TDIEU_CHUYEN"}, {Disposal, "TTHANHLY"}, {ChangeTabsPanel::Wear, "THAOMON"}};
    for (const auto& p : pages)
        m_panel->page(p.change)->setObjectName(QString::fromLatin1(p.name));
    QTabWidget* tabs = m_panel->pages();
    tabs->setTabText(tabs->indexOf(m_panel->page(ChangeOfUse)), QStringLiteral("Thay đổi hiện trạng"));
    // removeTab takes the page out of the tab widget without deleting it. It has to come after the
    // naming loop.
    if (land)
        tabs->removeTab(tabs->indexOf(m_panel->page(ChangeTabsPanel::Wear)));
    tabs->setCurrentWidget(m_panel->page(Increase));
    // Pages are built on demand. If the increase tab is already current, selecting it signals no
    // change, so its page is built explicitly.
    m_panel->buildCurrent();
}

// --- change tabs ----------------------------------------------------------------------------

void TKindChangeBrowser::prepareVoucher(TVoucherForm& voucher) const
{
    // A vehicle's decrease reasons are shown but not chosen here. One value voucher serves
    // both kinds: the row says which.
    if (m_q->kind == AssetKind::Vehicle && voucher.changeRow().fieldByName(QStringLiteral("LOAI_BIEN_DONG")).asInteger() == Decrease)
        if (QWidget* reasons = voucher.findChild<QWidget*>(QStringLiteral("RgLY_DO_GIAM")))
            reasons->setEnabled(false);
}

void TKindChangeBrowser::insertOn(int change)
{
    // Comes before the voucher opens, so a refused change never gets a new row. The disposal rows
    // are passed because they bear on whether the asset may still change.
    ChangeBrowsing::refuseNewChange(change, qdTHANHLY, assets, m_q->kind);
    VoucherOpener::openNew(m_q->tabs.of(change), assets, m_q->kind, change, assetClass,
                           [this](TVoucherForm& v) { prepareVoucher(v); });
}

void TKindChangeBrowser::editOn(int change)
{
    ClientQuery& rows = m_q->tabs.of(change);
    if (rows.isEmpty())
        return;
    // No change kind is passed, unlike for a new voucher: an existing row carries its own in
    // LOAI_BIEN_DONG.
    VoucherOpener::openExisting(rows, assets, m_q->kind, [this](TVoucherForm& v) { prepareVoucher(v); });
}

void TKindChangeBrowser::deleteOn(int change)
{
    ChangeBrowsing::deleteChange(m_q->tabs.of(change));
}

#include "changes/KindChangeBrowser.h"

#include "changes/ChangeBrowsing.h"
#include "changes/VoucherForm.h"
#include "changes/VoucherOpener.h"

#include "core/TSDMD.h"
#include "framework/lists/GridFindPanel.h"
#include "framework/lists/GridView.h"
#include "framework/messages/SilentAbort.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DatasetTableModel.h"
#include "register/FieldLayout.h"
#include "register/RegisterDialogs.h"

#include "ui_ChangeTabs.h"

#include <QLineEdit>
#include <QVBoxLayout>

using namespace ChangeKinds;
using orv::data::Field;
using orv::data::FieldKind;
using orv::data::FieldType;

namespace {

const QString money = QStringLiteral(",0;(,0)");
const QString area = QStringLiteral(",0.00;(,0.00)");
const QString date = QStringLiteral("dd/mm/yyyy");

/// The asset list of `kind`: every column of the asset table and its group's name, for the
/// unit and class; vehicles of one flag and houses recorded by the year's end (or undated).
QString assetListText(AssetKind kind)
{
    const QString t = assetTable(kind);
    QString where = QStringLiteral(" WHERE %1.ma_dv2 = :pma_dv2 AND %1.phan_loai = :pphan_loai").arg(t);
    if (kind == AssetKind::Vehicle)
        where += QStringLiteral(" AND %1.o_to = :po_to").arg(t);
    if (kind != AssetKind::Land)
        where += QStringLiteral(" AND (%1.ngay_ct IS NULL OR %1.ngay_ct <= :pngay2)").arg(t);
    return QStringLiteral("SELECT %1.*, dmlts.ten_hieu AS ten_lts FROM %1 LEFT JOIN dmlts"
                          " ON dmlts.phan_loai = %1.phan_loai AND %1.ma_loai_tai_san = dmlts.ma_hieu")
               .arg(t)
        + where + QStringLiteral(" ORDER BY %1.ma_loai_tai_san, %1.ma_tai_san").arg(t);
}

FieldShow col(const char* name, const char* label, const QString& format = {})
{
    return FieldShow{QString::fromLatin1(name), QString::fromUtf8(label), 0, format};
}

}  // namespace

TKindChangeBrowser::TKindChangeBrowser(AssetKind kind, QWidget* owner)
    : TBaseDmForm(owner), assets(QStringLiteral("qdTS_") + suffix(kind)), m_tabs(kind), m_kind(kind), ui(new Ui::TChangeTabsPanel)
{
    assets.setSql(assetListText(kind));
    assets.keyFields = QStringLiteral("ID");
    assets.updateTableName = assetTable(kind).toUpper();
    qdHAOMON.setSql(QStringLiteral("SELECT * FROM HAOMON WHERE ID_TS = :ID_TS AND MA_DV2 = :PMA_DV2 AND NAM <= :PNAM ORDER BY NAM"));
    qdDMLD.setSql(QStringLiteral("select * from DMLD order by MA_HIEU"));
    for (ClientQuery* q : {&assets, &qdHAOMON, &qdDMLD})
        TSDMDF->Attach(*q);
    qdHAOMON.params().param(QStringLiteral("PNAM")).setAsInteger(TSDMDF->M_Nam);
    ChangeBrowsing::addReasonNames(qdTANG_NG, qdGIAM_NG, qdTHANHLY, qdDMLD);
    m_follow = std::make_unique<JointDetails>(assets, QStringLiteral("ID"), QStringLiteral("ID_TS"), tabDatasets().toVector());
    SrcDm()->setDataset(&assets);
    setUpAssetGrid();
    setUpTabs();

    // No search here: the list holds every asset of the class from the start.
    DBZKNavigator1()->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbClose});
    resize(900, 620);
}

TKindChangeBrowser::~TKindChangeBrowser()
{
    m_follow.reset();
    delete ui;
}

QList<ClientQuery*> TKindChangeBrowser::tabDatasets()
{
    QList<ClientQuery*> sets{&qdTANG_NG, &qdGIAM_NG, &qdTHANHLY, &qdDCTS, &qdTHAYDOI_HT};
    if (m_kind != AssetKind::Land)
        sets << &qdHAOMON;
    return sets;
}

void TKindChangeBrowser::openTabs(const QVector<ClientQuery*>& along)
{
    for (ClientQuery* q : tabDatasets())
        q->params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    qdHAOMON.params().param(QStringLiteral("PNAM")).setAsInteger(TSDMDF->M_Nam);
    m_follow->openAll(along);
}

void TKindChangeBrowser::openAssets(const std::function<void(orv::data::Params&)>& extra, const QVector<ClientQuery*>& along)
{
    assets.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    assets.params().param(QStringLiteral("PPHAN_LOAI")).setAsInteger(assetClass);
    if (extra)
        extra(assets.params());
    // The reasons depend on nothing: they come with the list rather than in a request of their
    // own. The list's grid is filled once, after its columns are set.
    openTogetherQuietly(QVector<ClientQuery*>{&assets, &qdDMLD} + along);
}

QTabWidget* TKindChangeBrowser::PageControl1() const { return ui->PageControl1; }

TDBZKNavigator* TKindChangeBrowser::navigatorOf(int change) const
{
    return ChangeBrowsing::navigatorOf(*ui, change);
}

void TKindChangeBrowser::setUpAssetGrid()
{
    auto* client = findChild<QWidget*>(QStringLiteral("pnlClient"));
    auto* layout = qobject_cast<QVBoxLayout*>(client->layout());
    if (m_kind == AssetKind::Vehicle) {
        // The vehicles' find box, always shown: it narrows the fetched rows as typed.
        auto* findPanel = new GridFindPanel(client);
        findPanel->setObjectName(QStringLiteral("FindPanel"));
        m_find = findPanel->findEdit();
        connect(findPanel, &GridFindPanel::searchChanged, this, [this](const QString& text) { gridModel()->setSearchText(text); });
        layout->insertWidget(0, findPanel);
    }
    auto* tabs = new QWidget(client);
    ui->setupUi(tabs);
    layout->addWidget(tabs, 1);
    layout->setStretch(layout->indexOf(GrdBaseDmView()), 1);

    ChangeBrowsing::showAssetList(*this, assets);
}


void TKindChangeBrowser::setUpTabs()
{
    const bool land = m_kind == AssetKind::Land;
    const FieldShow soCt = col("SO_CT", "Số chứng từ"), ngay = col("NGAY_BIEN_DONG", "Ngày", date);
    const auto value = [&](bool increase) -> QVector<FieldShow> {
        if (land)
            return {soCt, ngay, col("TEN_LD", increase ? "Lý do tăng" : "Lý do giảm"),
                    col("DIEN_TICH", increase ? "Diện tích tăng" : "Diện tích giảm", area),
                    col("GIA_TRI", increase ? "Giá trị tăng" : "Giá trị giảm", money)};
        return {soCt, ngay, col("TEN_LD", increase ? "Lý do tăng" : "Lý do"),
                col("NGUYEN_GIA", increase ? "Nguyên giá tăng" : "Nguyên giá giảm", money), col("NGUYEN_GIA_NS", "Ngân sách", money),
                col("NGUYEN_GIA_KHAC", "Nguồn khác", money), col("SO_NAM_CON_SU_DUNG", "Số năm còn sử dụng")};
    };
    QVector<FieldShow> use{soCt, ngay};
    if (m_kind == AssetKind::Vehicle)
        use << col("BIEN_KIEM_SOAT", "Biển kiểm soát");
    else
        use << (land ? col("LAM_TRU_SO_NN", "Làm trụ sở", area) : col("LAM_TRU_SO_LV", "Trụ sở làm việc", area))
            << (land ? col("LAM_CO_SO_HD_SN", "Làm cơ sở HĐSN", area) : col("HD_SN", "Hoạt động sự nghiệp", area))
            << col("KHAC_LAM_NHA_O", "Làm nhà ở", area) << col("KHAC_CHO_THUE", "Cho thuê", area)
            << col("KHAC_BI_LAN_CHIEM", "Bị lấn chiếm", area) << col("KHAC_BO_TRONG", "Bỏ trống", area) << col("KHAC", "Khác", area);
    const QStringList names{QStringLiteral("TEN_DVSD"), QStringLiteral("TEN_LL"), QStringLiteral("TEN_DT1"), QStringLiteral("TEN_DT2"),
                            QStringLiteral("TEN_TINH"), QStringLiteral("TEN_HUYEN"), QStringLiteral("TEN_XA")};

    ChangeBrowsing::bindTabGrid(this, qdTANG_NG, ui->grdTANG_NG, {value(true), true, {}, {}});
    ChangeBrowsing::bindTabGrid(this, qdGIAM_NG, ui->grdGIAM_NG, {value(false), true, {}, {}});
    ChangeBrowsing::bindTabGrid(this, qdTHAYDOI_HT, ui->grdTHAYDOI_HT, {use, true, names, {}});
    ChangeBrowsing::bindTabGrid(this, qdDCTS, ui->grdDCTS,
                 {{soCt, land ? col("NGAY_BIEN_DONG", "Ngày biến động", date) : ngay, col("MA_PB", "Mã đối tượng sử dụng mới"),
                   col("TEN_PB", "Tên đối tượng sử dụng mới")},
                  true, {}, {}});
    ChangeBrowsing::bindTabGrid(this, qdTHANHLY, ui->grdTHANHLY, {{soCt, ngay, col("TEN_LD", "Lý do")}, true, {}, {}});
    ChangeBrowsing::bindTabGrid(this, qdHAOMON, ui->grdHAOMON, {{col("NAM", "Năm"), col("SO_HM", "Số hao mòn", money)}, true, {}, {}});

    // The tabs carry the names this browser's users and tests know them by.
    const struct { QWidget* page; const char* name; } pages[] = {
        {ui->tsTANG_NG, "TTANG_NG"}, {ui->tsGIAM_NG, "TGIAM_NG"}, {ui->tsTHAYDOI_HT, "TTHAY_DOI_HT"},
        {ui->tsDCTS, "TDIEU_CHUYEN"}, {ui->tsTHANHLY, "TTHANHLY"}, {ui->tsHAOMON, "THAOMON"}};
    for (const auto& p : pages)
        p.page->setObjectName(QString::fromLatin1(p.name));
    ui->PageControl1->setTabText(ui->PageControl1->indexOf(ui->tsTHAYDOI_HT), QStringLiteral("Thay đổi hiện trạng"));
    if (land)
        ui->PageControl1->removeTab(ui->PageControl1->indexOf(ui->tsHAOMON));

    for (int change : {int(Increase), int(Decrease), int(ChangeOfUse), int(Transfer), int(Disposal)}) {
        TDBZKNavigator* bar = navigatorOf(change);
        bar->setDataSource(findChild<orv::data::DataSource*>(QStringLiteral("ds") + m_tabs.of(change).objectName().mid(2)));
        bar->setVisibleButtons({nbInsert, nbEdit, nbDelete});
        bar->OnBtnInsert = [this, change](TDBZKNavigator*) { insertOn(change); };
        bar->OnBtnEdit = [this, change](TDBZKNavigator*) { editOn(change); };
        bar->OnBtnDelete = [this, change](TDBZKNavigator*) { deleteOn(change); };
    }
    ui->PageControl1->setCurrentWidget(ui->tsTANG_NG);
}

// --- change tabs ----------------------------------------------------------------------------

void TKindChangeBrowser::prepareVoucher(TVoucherForm& voucher) const
{
    // A vehicle's decrease reasons are shown but not chosen here. One value voucher serves
    // both kinds: the row says which.
    if (m_kind == AssetKind::Vehicle && voucher.changeRow().fieldByName(QStringLiteral("LOAI_BIEN_DONG")).asInteger() == Decrease)
        if (QWidget* reasons = voucher.findChild<QWidget*>(QStringLiteral("RgLY_DO_GIAM")))
            reasons->setEnabled(false);
}

void TKindChangeBrowser::insertOn(int change)
{
    ChangeBrowsing::refuseNewChange(change, qdTHANHLY, assets, m_kind);
    VoucherOpener::openNew(m_tabs.of(change), assets, m_kind, change, assetClass,
                           [this](TVoucherForm& v) { prepareVoucher(v); });
}

void TKindChangeBrowser::editOn(int change)
{
    ClientQuery& rows = m_tabs.of(change);
    if (rows.isEmpty())
        return;
    VoucherOpener::openExisting(rows, assets, m_kind, [this](TVoucherForm& v) { prepareVoucher(v); });
}

void TKindChangeBrowser::deleteOn(int change)
{
    ChangeBrowsing::deleteChange(m_tabs.of(change));
}

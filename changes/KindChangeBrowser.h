#pragma once

#include "changes/ChangeTabQueries.h"

#include "framework/client/ClientQuery.h"
#include "framework/client/JointDetails.h"
#include "framework/forms/BaseDm.h"

class ChangeTabsPanel;
class QLineEdit;
class QTabWidget;
class TDBZKNavigator;
class TVoucherForm;

/// What a change browser of vehicles, houses or land reads: the unit's assets of one class,
/// and the current asset's value increases and decreases, changes of use, transfers, disposal
/// and (vehicles and houses) yearly wear, read again in one request whenever the list's current
/// asset changes. Made apart from the browser and before it, so that the opening's read can go
/// out while the browser's widgets are built.
class KindChangeQueries {
public:
    explicit KindChangeQueries(ChangeKinds::AssetKind kind);
    ~KindChangeQueries();

    const ChangeKinds::AssetKind kind;
    /// The asset list (`qdTS_OTO`, `qdTS_NHA`, `qdTS_DAT`).
    ClientQuery assets;
    ChangeTabQueries tabs;
    /// The wear rows of the asset up to the working year (vehicles and houses).
    ClientQuery qdHAOMON{QStringLiteral("qdHAOMON")};
    /// The reason catalog, for the reasons' names.
    ClientQuery qdDMLD{QStringLiteral("qdDMLD")};

    /// Sets the list's parameters: the unit, class `assetClass`, then `extra`.
    void bindAssets(qint16 assetClass, const std::function<void(orv::data::Params&)>& extra = {});
    /// What the opening reads first: the list and, since they depend on nothing it holds, the
    /// reasons.
    QVector<ClientQuery*> opening() { return {&assets, &qdDMLD}; }
    /// The tab datasets in the order the openers reopen them: increase, decrease, disposal,
    /// transfer, change of use, then the wear where the kind has it.
    QList<ClientQuery*> tabDatasets();
    /// Sets the tab datasets' unit and the wear's working year; the asset follows the list.
    void bindTabs();
    /// The tabs read for the list's first asset, as a read sent after the list's (bindTabs
    /// first), with `along`'s queries and links after them.
    JointReadAhead::Then firstTabs(JointReadAhead::Then along = {});
    /// Reopens the tab datasets for the unit (the wear for the working year) and, in the same
    /// request, the catalogs `along` as their parameters stand.
    void openTabs(const QVector<ClientQuery*>& along = {});

private:
    std::unique_ptr<JointDetails> m_follow;
};

/// The change browsers of vehicles, houses and land over their KindChangeQueries: the asset
/// list with the current asset's changes in tabs below it. Insert, Edit and Delete of a change
/// tab go through the change vouchers (VoucherOpener) on the tab's own dataset.
class TKindChangeBrowser : public TBaseDmForm {
    Q_OBJECT
public:
    TKindChangeBrowser(std::unique_ptr<KindChangeQueries> queries, QWidget* owner = nullptr);
    ~TKindChangeBrowser() override;

    ChangeKinds::AssetKind assetKind() const { return m_q->kind; }

private:
    std::unique_ptr<KindChangeQueries> m_q;

public:
    /// The asset class, written into every new change row.
    qint16 assetClass = 0;
    ClientQuery& assets = m_q->assets;
    ClientQuery& qdTANG_NG = m_q->tabs.qdTANG_NG;
    ClientQuery& qdGIAM_NG = m_q->tabs.qdGIAM_NG;
    ClientQuery& qdTHAYDOI_HT = m_q->tabs.qdTHAYDOI_HT;
    ClientQuery& qdDCTS = m_q->tabs.qdDCTS;
    ClientQuery& qdTHANHLY = m_q->tabs.qdTHANHLY;
    ClientQuery& qdHAOMON = m_q->qdHAOMON;
    ClientQuery& qdDMLD = m_q->qdDMLD;

    QList<ClientQuery*> tabDatasets() { return m_q->tabDatasets(); }
    void bindTabs() { m_q->bindTabs(); }
    void openTabs(const QVector<ClientQuery*>& along = {}) { m_q->openTabs(along); }

    /// The navigator of the tab of change kind `change`, its page built now if it was not yet.
    TDBZKNavigator* navigatorOf(int change) const;
    QTabWidget* PageControl1() const;
    /// The list's find box (vehicles only; null elsewhere).
    QLineEdit* findBox() const { return m_find; }

private:
    void setUpAssetGrid();
    void setUpTabs();

    void insertOn(int change);
    void editOn(int change);
    void deleteOn(int change);
    /// The browser's step on a voucher before it shows.
    void prepareVoucher(TVoucherForm& voucher) const;

    ChangeTabsPanel* m_panel = nullptr;
    QLineEdit* m_find = nullptr;
};

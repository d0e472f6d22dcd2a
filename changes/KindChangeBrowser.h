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

/// What the change browsers of vehicles, houses and land share: the unit's assets of one
/// class (read at opening) and, in tabs below them, the current asset's value increases and
/// decreases, changes of use, transfers, disposal and (vehicles and houses) yearly wear, each
/// read again when the asset changes. Insert, Edit and Delete of a change tab go through the
/// change vouchers (VoucherOpener) on the tab's own dataset.
class TKindChangeBrowser : public TBaseDmForm {
    Q_OBJECT
public:
    TKindChangeBrowser(ChangeKinds::AssetKind kind, QWidget* owner = nullptr);
    ~TKindChangeBrowser() override;

    ChangeKinds::AssetKind assetKind() const { return m_kind; }

    /// The asset class, written into every new change row.
    qint16 assetClass = 0;
    /// The asset list (`qdTS_OTO`, `qdTS_NHA`, `qdTS_DAT`).
    ClientQuery assets;
private:
    ChangeTabQueries m_tabs;

public:
    ClientQuery& qdTANG_NG = m_tabs.qdTANG_NG;
    ClientQuery& qdGIAM_NG = m_tabs.qdGIAM_NG;
    ClientQuery& qdTHAYDOI_HT = m_tabs.qdTHAYDOI_HT;
    ClientQuery& qdDCTS = m_tabs.qdDCTS;
    ClientQuery& qdTHANHLY = m_tabs.qdTHANHLY;
    /// The wear rows of the asset up to the working year (vehicles and houses).
    ClientQuery qdHAOMON{QStringLiteral("qdHAOMON")};
    /// The reason catalog, for the reasons' names.
    ClientQuery qdDMLD{QStringLiteral("qdDMLD")};

    /// The tab datasets in the order the openers reopen them: increase, decrease, disposal,
    /// transfer, change of use, then the wear where the kind has it.
    QList<ClientQuery*> tabDatasets();
    /// Reopens the tab datasets for the unit (the wear for the working year) and, in the same
    /// request, the catalogs `along` as their parameters stand.
    void openTabs(const QVector<ClientQuery*>& along = {});
    /// Reopens the asset list for the unit and class, with `extra` parameters set before, and
    /// with it, in the same request, the reason catalog and the catalogs `along` as their
    /// parameters stand.
    void openAssets(const std::function<void(orv::data::Params&)>& extra = {}, const QVector<ClientQuery*>& along = {});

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

    ChangeKinds::AssetKind m_kind;
    /// Reads the tabs again, in one request, whenever the list's current asset changes.
    std::unique_ptr<JointDetails> m_follow;
    ChangeTabsPanel* m_panel = nullptr;
    QLineEdit* m_find = nullptr;
};

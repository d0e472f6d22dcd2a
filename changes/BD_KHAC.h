#pragma once

#include "changes/ChangeTabQueries.h"

#include "framework/client/ClientQuery.h"
#include "framework/client/FieldLayout.h"
#include "framework/client/JointDetails.h"
#include "framework/forms/BaseDm.h"

#include <functional>

class ChangeTabsPanel;
class QLineEdit;
class QTabWidget;
class TDBZKNavigator;
class TVoucherForm;

/// The change browser of other assets: the unit's assets of one class and kind that a search
/// found (the list starts empty) and, in six tabs, the current asset's value increases and
/// decreases, changes of use, transfers, disposal and yearly wear. Insert, Edit and Delete of
/// a change tab go through the change vouchers (VoucherOpener) on the tab's own dataset.
class TBD_KHACFORM : public TBaseDmForm {
    Q_OBJECT
public:
    explicit TBD_KHACFORM(QWidget* owner = nullptr);
    ~TBD_KHACFORM() override;

    qint16 lPhan_loai = 0;
    /// 1 other assets, 2 other transport vehicles.
    qint16 lLoai_Ts = 0;

    ClientQuery qdTS_KHAC{QStringLiteral("qdTS_KHAC")};
private:
    ChangeTabQueries m_tabs{ChangeKinds::AssetKind::Other};

public:
    ClientQuery& qdTANG_NG = m_tabs.qdTANG_NG;
    ClientQuery& qdGIAM_NG = m_tabs.qdGIAM_NG;
    ClientQuery& qdTHAYDOI_HT = m_tabs.qdTHAYDOI_HT;
    ClientQuery& qdDCTS = m_tabs.qdDCTS;
    ClientQuery& qdTHANHLY = m_tabs.qdTHANHLY;
    /// The wear rows of the asset up to the working year.
    ClientQuery qdHAOMON{QStringLiteral("qdHAOMON")};
    /// The reason catalog, for the reasons' names.
    ClientQuery qdDMLD{QStringLiteral("qdDMLD")};

    /// The opening text: the list's columns, no rows.
    static QString openingText();
    /// The six tab datasets, in the order the opener reopens them.
    QList<ClientQuery*> tabDatasets();
    /// The navigator of the tab of change kind `change`.
    TDBZKNavigator* navigatorOf(int change) const;
    QTabWidget* PageControl1() const;
    QLineEdit* findBox() const { return m_find; }

    /// Opens the asset list (no rows: the opening text) for the unit and `lPhan_loai` behind
    /// the wait window; throws SilentAbort when it failed (the wait runner showed the error).
    void openAssetList();
    /// Reopens the six tab datasets for the unit.
    void openTabs();

    void DBZKNavigator1BtnSearch();

private:
    /// Runs `fetch` behind the wait window `text`, the list's and tabs' controls frozen.
    void fetchAssetsWaiting(const QString& text, const std::function<void()>& fetch);
    void setUpAssetGrid();
    void setUpTabs();
    void addNamedFields();

    void insertOn(int change);
    void editOn(int change);
    void deleteOn(int change);
    /// The browser's step on a voucher before it shows.
    void prepareVoucher(TVoucherForm& voucher) const;

    /// Reads the tabs again, in one request, whenever the list's current asset changes.
    std::unique_ptr<JointDetails> m_follow;
    ChangeTabsPanel* m_panel = nullptr;
    QLineEdit* m_find;
};

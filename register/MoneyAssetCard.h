#pragma once

#include "register/AssetCard.h"
#include "register/FundingSplit.h"
#include "register/ReasonRadioGroup.h"

class FundingSplitPanel;
namespace orv::data { class DbNumberEdit; }

/// An asset card with the money block (houses, vehicles, other assets): the cost and the
/// residual value split over the funding sources, balanced as the cursor leaves a money
/// editor; the residual estimate from the asset type's wear rate and the years in use; the
/// depreciation panel with its allocation rate; and the value checks that the card's Save
/// runs at its place (moneyChecks).
class TMoneyAssetCard : public TAssetCard {
    Q_OBJECT
public:
    explicit TMoneyAssetCard(QWidget* owner = nullptr);

    /// The most recent year of the wear-rate table, and the asset types of the class with
    /// their rate of that year; the opener opens both (openWearRates) before the card shows.
    ClientQuery qMaxNam{QStringLiteral("qMaxNam")};
    ClientQuery qDSLTS{QStringLiteral("qDSLTS")};
    void openWearRates();

    TZkLookup* luLL;
    TZkLookup* luDT1;
    TZkLookup* luDT2;

    /// The depreciation editor the panel focuses when it opens next.
    QWidget* FocusControl = nullptr;
    FundingSplitPanel* moneyPanel() const { return m_money; }

    void BalanceCostSplit();
    void BalanceResidualSplit();
    void BalanceDepreciableCostSplit();
    void BalanceDepreciableResidualSplit();
    void EstimateResidualValues();

    /// Insert (`type` 1) or New line (2) of the vehicle and other-asset cards: a new row; New
    /// line repeats the voucher of the row that was current. A row being edited is saved first,
    /// with all its checks; when they refuse, no row is added.
    void AddAssetRecord(int type);

protected:
    /// Wires the block: its editors on the card's row, the exits, the panel, the in-use date.
    void setUpMoney(FundingSplitPanel* money, orv::data::DbDateEdit* inUse);
    /// The value checks of saving, in their order; refusing shows the message, focuses the
    /// editor (opening the panel on a depreciation editor) and aborts silently.
    void moneyChecks();
    void insertDefaults() override;
    void openAssetTypes() override;
    /// A blank in-use date takes the voucher date.
    void voucherDateAccepted() override;

    /// The code boxes every money card has besides the common ones: the managing department
    /// (its lookup read-only on the house card), the using unit, the force and the two
    /// tracked objects.
    void addCommonCodeBoxes(orv::data::DbEdit* pb, bool pbReadOnly, orv::data::DbEdit* dvsd, orv::data::DbEdit* ll,
                            orv::data::DbEdit* dt1, orv::data::DbEdit* dt2,
                            const QString& pbCaption = QStringLiteral("Chọn đơn vị quản lý"));
    /// The choices of a vehicle or other-asset card: the increase reasons, "Mua mới" under
    /// firstReason(), and the states of use (`HIEN_TRANG_SU_DUNG` 1 to 6) in `stateOfUse`.
    void setUpReasonChoices(ReasonRadioGroup* stateOfUse);
    /// Binds the increase reasons and `stateOfUse` to the card's row.
    void bindReasonChoices(ReasonRadioGroup* stateOfUse);
    /// The group catalog of those cards: the detail groups of the class and of the group
    /// type `PLOAI_TS`.
    void setUpGroupCatalog();
    /// Reopens it for the card's class and `groupType`, then the wear rates.
    void openGroupCatalog(int groupType);
    /// Insert and New line of the card's navigator run AddAssetRecord.
    void addRowsFromNavigator();
    /// Save's force check and the check of a using unit that is given.
    void checkForce();
    void checkUsingUnit();

    /// Leaving the residual total lowers a total above the cost to the cost (houses).
    virtual bool lowersResidualToCost() const { return false; }
    /// The sources the allocation rate clears first when their cost part is 0.
    virtual const QStringList& allocationSources() const { return FundingSplit::allocationSourcesOfOtherCards(); }

private:
    FundingSplit::Amounts rowAmounts();
    void writeAmounts(const FundingSplit::Amounts& amounts);
    orv::data::DbNumberEdit* editorOf(const QString& column) const;
    void addMoneyExit(QWidget* editor, void (TMoneyAssetCard::*handler)());

    void txtNguyen_GiaExit();
    void txtNGUYEN_GIA_KHACExit();
    void txtGIA_TRI_CON_LAIExit();
    void txtTHOI_GIAN_SU_DUNGExit();
    void txtTY_LE_PB_KHAU_HAOPropertiesValidate();
    void chkTINH_KHAU_HAOClick();
    void cxPopupEdit1PropertiesPopup();

    orv::data::DbEdit* m_force = nullptr;
    FundingSplitPanel* m_money = nullptr;
    orv::data::DbDateEdit* m_inUse = nullptr;
};

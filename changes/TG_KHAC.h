#pragma once

#include "changes/CostSplit.h"
#include "changes/VoucherForm.h"

#include <QPointer>

namespace Ui { class TTG_KHACPanel; }
namespace orv::data { class DbNumberEdit; class DbRadioGroup; }
class TcxPopupEdit;
class TVoucherHeader;

/// The value change voucher of an other asset, a vehicle or a house: an increase (kind 2) or,
/// in its decrease look, a decrease (kind 3) of its cost, split over the funding sources, and
/// for a depreciated asset the depreciable part of the change with the same split (the
/// depreciation box `pnlTTKH`, the drop-down of `cxPopupEdit1`). The old values are the
/// asset's state before the voucher date. The kinds differ in their reasons, their save
/// checks (TTG_Form::saveRules), the state query and its date rule; the house voucher also
/// edits the floor count, the floor area and the floor area by use of the change.
class TTG_Form : public TVoucherForm {
    Q_OBJECT
public:
    TTG_Form(ChangeKinds::AssetKind kind, QWidget* owner = nullptr);
    ~TTG_Form() override;

    void applyDecreaseLook() override;

    orv::data::DbRadioGroup* RgLY_DO_TANG;
    orv::data::DbRadioGroup* RgLY_DO_GIAM;
    TcxPopupEdit* cxPopupEdit1;
    QWidget* pnlTTKH;
    /// The edit the depreciation box focuses when it next opens.
    QPointer<QWidget> FocusControl;

    void SplitNguyenGia();
    void SplitKhNguyenGia();

protected:
    void txtNgay_CtExit() override;
    void ownChecks() override;

private:
    void setUpAmounts();
    /// The house rows: floor count, floor area and area by use, bound to the change row.
    void setUpHouseRows();
    CostSplit::SaveRules saveRules() const;
    void setUpDepreciationBox();
    /// The asset is depreciated as of the voucher date.
    bool depreciated() const;
    CostSplit::Split readSplit(const QString& prefix) const;
    void writeSplit(const QString& prefix, const CostSplit::Split& split);
    void rateValidated();
    void openBox();
    /// The edit of source `source` (-1: the total) of the cost or the depreciable split.
    QWidget* editOf(int source, bool depreciable) const;

    TVoucherHeader* m_header;
    Ui::TTG_KHACPanel* ui;
    orv::data::DbNumberEdit* m_cost[CostSplit::SourceCount];
    orv::data::DbNumberEdit* m_dep[CostSplit::SourceCount];
};

class TTG_KHACForm : public TTG_Form {
    Q_OBJECT
public:
    explicit TTG_KHACForm(QWidget* owner = nullptr) : TTG_Form(ChangeKinds::AssetKind::Other, owner) {}
};
class TTG_OTOForm : public TTG_Form {
    Q_OBJECT
public:
    explicit TTG_OTOForm(QWidget* owner = nullptr) : TTG_Form(ChangeKinds::AssetKind::Vehicle, owner) {}
};
class TTG_NHAForm : public TTG_Form {
    Q_OBJECT
public:
    explicit TTG_NHAForm(QWidget* owner = nullptr) : TTG_Form(ChangeKinds::AssetKind::House, owner) {}
};

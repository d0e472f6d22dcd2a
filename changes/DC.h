#pragma once

#include "changes/VoucherForm.h"

namespace Ui { class TDC_Panel; }
namespace orv::data { class DbEdit; }
class TVoucherHeader;
class TZkLookup;

/// The internal transfer voucher of one asset (change kind 7): the department as of the
/// voucher date (from the state query, refreshed on every date exit) and the new department,
/// checked against the unit's department catalog through `LuPB`. Saving writes the new
/// department's identifier into `ID_PB` itself, so Save from inside the code box stores the
/// right one. Other assets and vehicles also refuse a date on or after their disposal.
class TDC_Form : public TVoucherForm {
    Q_OBJECT
public:
    TDC_Form(ChangeKinds::AssetKind kind, QWidget* owner = nullptr);
    ~TDC_Form() override;

    TZkLookup* LuPB;

protected:
    void txtNgay_CtExit() override;
    void ownChecks() override;

private:
    void txtMa_PbExit();
    QString lookupCaption() const;

    TVoucherHeader* m_header;
    Ui::TDC_Panel* ui;
};

class TDC_KHACForm : public TDC_Form {
    Q_OBJECT
public:
    explicit TDC_KHACForm(QWidget* owner = nullptr) : TDC_Form(ChangeKinds::AssetKind::Other, owner) {}
};
class TDC_OTOForm : public TDC_Form {
    Q_OBJECT
public:
    explicit TDC_OTOForm(QWidget* owner = nullptr) : TDC_Form(ChangeKinds::AssetKind::Vehicle, owner) {}
};
class TDC_NHAForm : public TDC_Form {
    Q_OBJECT
public:
    explicit TDC_NHAForm(QWidget* owner = nullptr) : TDC_Form(ChangeKinds::AssetKind::House, owner) {}
};
class TDC_DATForm : public TDC_Form {
    Q_OBJECT
public:
    explicit TDC_DATForm(QWidget* owner = nullptr) : TDC_Form(ChangeKinds::AssetKind::Land, owner) {}
};

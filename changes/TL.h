#pragma once

#include "changes/VoucherForm.h"

namespace Ui { class TTL_Panel; }
namespace orv::data { class DbRadioGroup; }
class TVoucherHeader;

/// The disposal voucher of one asset (change kind 5): number, date, description and the
/// reason; it shows the asset row as the opener passes it. Its date may not lie before the
/// asset's last change (`qdMaxNgay`, the kind's database function), and must lie in the
/// working year. The four kinds differ only in their reasons, default and the order of the
/// date steps (other assets read the last change date before the year check).
class TTL_Form : public TVoucherForm {
    Q_OBJECT
public:
    TTL_Form(ChangeKinds::AssetKind kind, QWidget* owner = nullptr);
    ~TTL_Form() override;

    bool hasOldState() const override { return false; }
    orv::data::DbRadioGroup* RgLY_DO_TANG;

protected:
    void txtNgay_CtExit() override;

private:
    TVoucherHeader* m_header;
    Ui::TTL_Panel* ui;
};

class TTL_KHACForm : public TTL_Form {
    Q_OBJECT
public:
    explicit TTL_KHACForm(QWidget* owner = nullptr) : TTL_Form(ChangeKinds::AssetKind::Other, owner) {}
};
class TTL_OTOForm : public TTL_Form {
    Q_OBJECT
public:
    explicit TTL_OTOForm(QWidget* owner = nullptr) : TTL_Form(ChangeKinds::AssetKind::Vehicle, owner) {}
};
class TTL_NHAForm : public TTL_Form {
    Q_OBJECT
public:
    explicit TTL_NHAForm(QWidget* owner = nullptr) : TTL_Form(ChangeKinds::AssetKind::House, owner) {}
};
class TTL_DATForm : public TTL_Form {
    Q_OBJECT
public:
    explicit TTL_DATForm(QWidget* owner = nullptr) : TTL_Form(ChangeKinds::AssetKind::Land, owner) {}
};

#pragma once

#include "framework/catalogs/CatalogRowDialog.h"

namespace Ui { class TDmDtttEditOneForm; }

/// Editor of a payment-object row; the name is focused first.
class TDmDtttEditOneForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDmDtttEditOneForm(QWidget* owner = nullptr);
    ~TDmDtttEditOneForm() override;

private:
    Ui::TDmDtttEditOneForm* ui;
};

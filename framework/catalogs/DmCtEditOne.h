#pragma once

#include "framework/catalogs/CatalogRowDialog.h"

namespace Ui { class TDmCtEditOneForm; }

/// Editor of a voucher-type row: code in upper case, name in lower case.
class TDmCtEditOneForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDmCtEditOneForm(QWidget* owner = nullptr);
    ~TDmCtEditOneForm() override;

private:
    Ui::TDmCtEditOneForm* ui;
};

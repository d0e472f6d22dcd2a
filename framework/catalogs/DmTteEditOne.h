#pragma once

#include "framework/catalogs/CatalogRowDialog.h"

namespace Ui { class TDmTteEditOneForm; }

/// Editor of a currency row: code (upper case, at most 3 characters), name and the twelve
/// monthly rates.
class TDmTteEditOneForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDmTteEditOneForm(QWidget* owner = nullptr);
    ~TDmTteEditOneForm() override;

private:
    Ui::TDmTteEditOneForm* ui;
};

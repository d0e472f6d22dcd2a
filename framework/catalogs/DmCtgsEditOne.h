#pragma once

#include "framework/catalogs/CatalogRowDialog.h"
#include "framework/lookup/zkLookup.h"

namespace Ui { class TDmCtgsEditOneForm; }

/// Editor of a general-voucher row: number (upper case, 1 to 10 characters, no "_"), name,
/// date inside the catalog's year `PNAM`, and the hidden side and account (lookup `LuMe`).
/// Saving posts the row and, for a middleware client query, sends its change log; a refused
/// save cancels the row and shows "Lỗi: " with the reason. Cancelling a client query's row
/// also drops the changes it had not sent.
class TDmCtgsEditOneForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDmCtgsEditOneForm(QWidget* owner = nullptr);
    ~TDmCtgsEditOneForm() override;

    TZkLookup LuMe;
    /// The year of the catalog (its parameter PNAM); 0 when it has none.
    int catalogYear() const;
    /// The check of leaving "Ngày CTGS"; false (message shown, focus on the date) when refused.
    bool checkDate();

protected:
    void saveRow() override;
    void saveFailed() override;
    void cancelRow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refuse(const QString& text, QWidget* field);
    Ui::TDmCtgsEditOneForm* ui;
    QString m_error;
    bool m_checkingDate = false;
};

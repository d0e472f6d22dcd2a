#pragma once

#include "framework/catalogs/CatalogRowDialog.h"
#include "framework/client/ClientQuery.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/MemTable.h"

namespace Ui { class TDmDtttEditTwoForm; }

/// Editor of a payment object with its bank and treasury codes. "Gửi tại NH hoặc kho bạc"
/// enables the bank code (1) or the treasury code (0); the bank and treasury codes are
/// checked against `Dmnganhang` and `DmKhoBac` when left. Saving checks code and name,
/// refuses a code the catalog's year already has, and checks the deposit codes of an
/// account number.
class TDmDtttEditTwoForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDmDtttEditTwoForm(QWidget* owner = nullptr);
    ~TDmDtttEditTwoForm() override;

    orv::data::MemTable qGuTai;
    ClientQuery Dmnganhang, DmKhoBac;
    TZkLookup luDmnganhang, luDmKhoBac;

    /// Puts the bank and treasury lists on the catalog's connection and opens them (and the
    /// deposit choices); a catalog that is no client query has no lists to offer.
    void openLists();
    /// Enables the bank or the treasury code after the deposit choice.
    void taiChosen();

protected:
    void saveRow() override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    bool refuse(const QString& text, QWidget* field);
    /// True when another row of the catalog's year holds `code`.
    bool codeExists(const QString& code) const;
    Ui::TDmDtttEditTwoForm* ui;
};

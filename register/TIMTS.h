#pragma once

#include "register/OtherAssetSearch.h"

#include "framework/forms/Base.h"

class QComboBox;
class QLineEdit;
class TZkLookup;
namespace Ui { class TTimTSPanel; }

/// The criteria of the other-asset card's search ("Tìm chứng từ kế toán"): the voucher
/// dates (the working year; hidden for opening balances), a cost condition, a department
/// and an asset group. It runs no query: the card reads criteria() after OK.
class TTimTSForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTimTSForm(QWidget* owner = nullptr);
    ~TTimTSForm() override;

    TZkLookup* LuPB;
    /// Its catalog is the card's asset-type list, which the card sets before showing.
    TZkLookup* LuLTS;
    bool F5Press = false;

    /// Hides the dates (a card of opening balances has none).
    void hideDates();
    /// What the controls hold, read before the search runs.
    OtherAssetSearch::Criteria criteria() const;

    QLineEdit* txtTu_Ngay() const;
    QLineEdit* txtDen_Ngay() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    QLineEdit* txtMa_Pb() const;
    QLineEdit* txtTen_Pb() const;
    QLineEdit* txtMa_Lts() const;
    QLineEdit* txtTen_Lts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dateExit(QLineEdit* box, const QString& missing);
    void cboLocTienExit();
    void codeExit(QLineEdit* code, QLineEdit* name, TZkLookup* lookup, const QString& caption);

    Ui::TTimTSPanel* ui;
};

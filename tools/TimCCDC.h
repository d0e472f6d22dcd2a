#pragma once

#include "tools/ToolSearch.h"

#include "framework/forms/Base.h"

class QComboBox;
class QLineEdit;
class ToolCodeField;
namespace Ui { class TTimCCDCPanel; }

/// The criteria dialog behind the Search button of the tool vouchers and balances
/// ("Tìm chứng từ kế toán"): a date range (default the working year), the managing unit,
/// using unit and tool codes (optional; read-only lookups), and an amount condition. It runs
/// no query: the caller reads `criteria()` after OK and builds its own.
class TTimCCDCForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TTimCCDCForm(QWidget* owner = nullptr);
    ~TTimCCDCForm() override;

    /// What the controls hold: dates, trimmed codes, the amount mode and both amounts.
    ToolSearchCriteria criteria() const;

    QLineEdit* txtTu_Ngay() const;
    QLineEdit* txtDen_Ngay() const;
    QLineEdit* txtMa_Pb() const;
    QLineEdit* txtma_dvsd() const;
    QLineEdit* txtMa_Ccdc() const;
    QLineEdit* txtTen_Pb() const;
    QLineEdit* txtten_dvsd() const;
    QLineEdit* txtTen_Ccdc() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboLocTienChange();
    void cboLocTienExit();
    bool dateExit(QLineEdit* box, const QString& missing);

    Ui::TTimCCDCPanel* ui;
};

#pragma once

#include <QWidget>

class QBoxLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace orv::data { class DataSource; class DbCheckBox; class DbNumberEdit; }
namespace Ui { class FundingSplitPanel; }

/// The money block's widgets: the cost and residual columns with their row labels, below them
/// the read-only drop-down field and the two check boxes, and the depreciation panel
/// `pnlTTKH` that drops down from the field over the card. Each money editor is named "txt"
/// and its column; the card (TMoneyAssetCard) gives them their behaviour.
class FundingSplitPanel : public QWidget {
    Q_OBJECT
public:
    explicit FundingSplitPanel(QWidget* parent = nullptr);
    ~FundingSplitPanel() override;

    /// Binds every editor of the block to its column of `source`'s row.
    void bind(orv::data::DataSource* source);
    /// The editor of a money column ("nguyen_gia_plp", any case); null when there is none.
    orv::data::DbNumberEdit* editorOf(const QString& column) const;

    /// The block's lower row is wider than its money columns: a card moves the two check
    /// boxes (one above the other), and the drop-down field where it has no height for a row
    /// under the columns, into `column` beside them at `index`. The panel still drops down from
    /// the field wherever it stands.
    void moveChecksTo(QBoxLayout* column, int index);
    void moveFieldTo(QBoxLayout* column, int index);

    QGroupBox* pnlTTKH() const;
    QLineEdit* cxPopupEdit1() const;
    orv::data::DbCheckBox* chkTINH_KHAU_HAO() const;
    orv::data::DbCheckBox* chkNgung_Hm() const;
    orv::data::DbNumberEdit* txtTY_LE_PB_KHAU_HAO() const;
    QPushButton* btQuay_RaKh() const;

    /// Drops the panel down below the field, over the card, kept inside the window.
    void showPanel();
    void hidePanel();
    bool panelShown() const;

signals:
    /// The drop-down field or one of the two check boxes was clicked.
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::FundingSplitPanel* ui;
};

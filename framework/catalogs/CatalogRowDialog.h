#pragma once

#include "framework/forms/BASE00.h"
#include "platform/data/Dataset.h"

class QLineEdit;
class QPushButton;
namespace orv::data { class DataSource; class Dataset; }

/// What the small dialogs that edit one catalog row share: the data source `Ds` bound to
/// the catalog, "Chấp nhận" (`cxButton1`) and "&Hủy bỏ" (`btHuy_Bo`), transparent labels,
/// the first field focused on show, and the keys: Esc cancels the row and closes, Enter and
/// Down move to the next control, Up to the previous one (those keys are consumed).
///
/// "Chấp nhận" runs saveRow(); when it throws, no message is shown, the code box is
/// selected and focused and the dialog stays open with the row still being edited.
/// Saving reaches the store by the kind of dataset: a remote memory table through its Postx,
/// a middleware client query by posting and sending its change log to the query service
/// (a refusal keeps the row for another try, undone when the user cancels), any other
/// dataset by posting.
class CatalogRowDialog : public TModalForm {
    Q_OBJECT
public:
    explicit CatalogRowDialog(QWidget* owner = nullptr);
    ~CatalogRowDialog() override;

    orv::data::DataSource* Ds() const { return m_ds; }
    orv::data::Dataset* dataset() const;

    /// Clicks of the two buttons (also for tests and openers).
    void cxButton1Click();
    void btHuy_BoClick();
    /// Closing the dialog any other way drops the row's edits too.
    void reject() override;

protected:
    /// Wires the buttons and names what the base needs; call at the end of the constructor.
    void setUpDialog(QPushButton* accept, QPushButton* cancel, QWidget* firstFocus, QLineEdit* codeEdit);
    /// Writes the row; throws to refuse. The base runs postAndSend().
    virtual void saveRow();
    /// Posts the row (writing the focused editor first) and sends it to the store; throws
    /// when the store refuses it, with the row back in edit.
    void postAndSend();
    /// Called after a refused save; the base selects and focuses the code box.
    virtual void saveFailed();
    /// Drops the row's edits, and the row posted here whose sending was refused.
    virtual void cancelRow();

    void FormShow() override;
    bool FormKeyDown(QKeyEvent* key) override;
    QLineEdit* codeEdit() const { return m_code; }
    /// Binds every data-aware editor named txtFIELD, chkFIELD or cboFIELD to FIELD of `Ds`.
    void bindEditorsByName();

private:
    orv::data::DataSource* m_ds;
    QWidget* m_first = nullptr;
    QLineEdit* m_code = nullptr;
    /// The row posted locally whose sending was refused.
    orv::data::Bookmark m_unsent = 0;
};

#pragma once

#include "framework/forms/BASE00.h"

class TDBZKNavigator;
namespace Ui { class TbaseEditForm; }

/// Data-entry form with the navigator bar `DBZKNavigator1` (each descendant binds its data
/// source). Keys: Esc clicks Close; Page Up / Page Down Prior and Next; F2 posts the focused
/// editor's typed value and clicks Post; F3 Edit, F4 Insert, F6 Delete, F7 NewItem; each only
/// when that button is visible and enabled. Outside grids and tree lists Enter (not Ctrl+Enter)
/// and Down move to the next control and Up to the previous one. Close asks
/// "Có ghi lại không?" while the data is being edited.
class TbaseEditForm : public TModalForm {
    Q_OBJECT
public:
    explicit TbaseEditForm(QWidget* owner = nullptr);
    ~TbaseEditForm() override;

    TDBZKNavigator* DBZKNavigator1() const;
    /// The area above the bar, where a descendant puts its controls.
    QWidget* clientArea() const;

protected:
    /// Close with the unsaved-changes prompt: Yes clicks Post (when visible and enabled; a
    /// refused save, raising or not, keeps the form open and the row as typed), No cancels
    /// the edits, Cancel stays (SilentAbort).
    virtual void DBZKNavigator1BtnClose();
    bool FormKeyDown(QKeyEvent* key) override;
    bool clickIfAvailable(int button);

private:
    Ui::TbaseEditForm* ui;
};

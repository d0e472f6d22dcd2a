#pragma once

#include "framework/forms/NavigatorHostForm.h"

#include <functional>

class TDBZKNavigator;
namespace orv::data { class DataSource; }
namespace Ui { class TbaseEditForm; }

/// Data-entry form with the navigator bar `DBZKNavigator1` (each descendant binds its data
/// source). Keys: Esc clicks Close; Page Up / Page Down Prior and Next; F2 posts the focused
/// editor's typed value and clicks Post; F3 Edit, F4 Insert, F6 Delete, F7 NewItem; each only
/// when that button is visible and enabled. Outside grids and tree lists Enter (not Ctrl+Enter)
/// and Down move to the next control and Up to the previous one. Close asks
/// "Có ghi lại không?" while the data is being edited.
class TbaseEditForm : public TNavigatorHostForm {
    Q_OBJECT
public:
    explicit TbaseEditForm(QWidget* owner = nullptr);
    ~TbaseEditForm() override;

protected:
    /// Close with the unsaved-changes prompt: Yes clicks Post (when visible and enabled; a
    /// refused save, raising or not, keeps the form open and the row as typed), No cancels
    /// the edits, Cancel stays (SilentAbort).
    void DBZKNavigator1BtnClose() override;
    bool FormKeyDown(QKeyEvent* key) override;
    /// After every action but Insert and Edit, `setEdits` learns whether Delete is shown and
    /// enabled: the boxes are open exactly while there is a row that may be changed.
    void editsFollowDelete(std::function<void(bool)> setEdits);
    /// A catalog that is only browsed here: the bar over `source` shows the moves, List and
    /// Close, List runs `list`, and the boxes of `setEdits` stay closed after every action.
    void browseWithList(orv::data::DataSource* source, std::function<void()> list,
                        std::function<void(bool)> setEdits);

private:
    Ui::TbaseEditForm* ui;
};

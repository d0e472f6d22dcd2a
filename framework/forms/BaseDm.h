#pragma once

#include "framework/forms/NavigatorHostForm.h"

class GridView;
namespace orv::data { class DataSource; class DatasetTableModel; }
namespace Ui { class TBaseDmForm; }

/// Grid list with a navigator bar: the grid `GrdBaseDmView` and the bar `DBZKNavigator1`
/// both on the data source `SrcDm`, which each descendant gives its dataset. Esc clicks
/// Close (closing at once, without a prompt); Page Up / Page Down, F2 and F4 click Prior,
/// Next, Post and Insert when those are visible and enabled; keys are never consumed. In the
/// grid, Enter goes to the next cell, a new row starts on its first cell, and the new-item
/// row "Kích chuột vào đây để nhập mới" clicks Insert.
class TBaseDmForm : public TNavigatorHostForm {
    Q_OBJECT
public:
    explicit TBaseDmForm(QWidget* owner = nullptr);
    ~TBaseDmForm() override;

    orv::data::DataSource* SrcDm() const { return m_srcDm; }
    GridView* GrdBaseDmView() const;
    orv::data::DatasetTableModel* gridModel() const { return m_model; }

protected:
    /// Closes the form, without any prompt.
    void DBZKNavigator1BtnClose() override;
    bool FormKeyDown(QKeyEvent* key) override;

private:
    /// The grid's entry settings: the new-item row "Kích chuột vào đây để nhập mới" (it
    /// clicks Insert when that is available), Enter to the next cell, a new row on its first cell.
    void setupEntryGrid();

    Ui::TBaseDmForm* ui;
    orv::data::DataSource* m_srcDm;
    orv::data::DatasetTableModel* m_model;
};

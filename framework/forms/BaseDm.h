#pragma once

#include "framework/forms/BASE00.h"

class GridView;
class TDBZKNavigator;
namespace orv::data { class DataSource; class DatasetTableModel; }
namespace Ui { class TBaseDmForm; }

/// Grid list with a navigator bar: the grid `GrdBaseDmView` and the bar `DBZKNavigator1`
/// both on the data source `SrcDm`, which each descendant gives its dataset. Esc clicks
/// Close (closing at once, without a prompt); Page Up / Page Down, F2 and F4 click Prior,
/// Next, Post and Insert when those are visible and enabled; keys are never consumed.
class TBaseDmForm : public TModalForm {
    Q_OBJECT
public:
    explicit TBaseDmForm(QWidget* owner = nullptr);
    ~TBaseDmForm() override;

    orv::data::DataSource* SrcDm() const { return m_srcDm; }
    GridView* GrdBaseDmView() const;
    orv::data::DatasetTableModel* gridModel() const { return m_model; }
    TDBZKNavigator* DBZKNavigator1() const;
    /// The area above the bar (holding the grid), for the descendant's own controls.
    QWidget* clientArea() const;

protected:
    /// Closes the form, without any prompt.
    virtual void DBZKNavigator1BtnClose();
    bool FormKeyDown(QKeyEvent* key) override;
    /// Clicks the bar's button when it is visible and enabled; true when it did.
    bool clickIfAvailable(int button);

private:
    Ui::TBaseDmForm* ui;
    orv::data::DataSource* m_srcDm;
    orv::data::DatasetTableModel* m_model;
};

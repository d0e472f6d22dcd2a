#pragma once

#include "framework/forms/Base.h"

class GridView;
class QFrame;
namespace orv::data { class DataSource; class Dataset; }
namespace Ui { class TViewTimForm; }

/// Read-only view of one dataset (`Grd1` over `dsSrc1`), or of a master and its details
/// (`Grd2` over `dsSrc2` below). Each view shows every visible field of its dataset, in the
/// field's display format. Empty views read "<Không có dữ liệu>".
class TViewTimForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TViewTimForm(QWidget* owner = nullptr);
    ~TViewTimForm() override;

    orv::data::DataSource* dsSrc1() const { return m_src1; }
    orv::data::DataSource* dsSrc2() const { return m_src2; }
    QFrame* Grd1() const;
    QFrame* Grd2() const;
    GridView* GrdView1() const;
    GridView* GrdView2() const;
    /// One-dataset use: hides Grd2 and lets Grd1 fill the window.
    void showGrd1Only();
    /// Shows `dataset` alone, maximised and modal; the cursor follows the row picked in it.
    static void showList(QWidget* owner, orv::data::Dataset* dataset);

private:
    Ui::TViewTimForm* ui;
    orv::data::DataSource* m_src1;
    orv::data::DataSource* m_src2;
};

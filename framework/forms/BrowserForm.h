#pragma once

#include <QDialog>

class GridView;
namespace orv::data { class DataSource; }
namespace Ui { class TDbBrowserForm; }

/// Read-only grid window over `Src`'s dataset, one column for every visible field with a
/// centred header; "&Quay ra" closes it with OK.
class TDbBrowserForm : public QDialog {
    Q_OBJECT
public:
    explicit TDbBrowserForm(QWidget* owner = nullptr);
    ~TDbBrowserForm() override;

    orv::data::DataSource* Src() const { return m_src; }
    GridView* Grd() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::TDbBrowserForm* ui;
    orv::data::DataSource* m_src;
};

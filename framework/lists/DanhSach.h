#pragma once

#include "framework/forms/Base.h"
#include "framework/lists/DatasetXlsxExport.h"

class TDBGridEh;
namespace orv::data { class DataSource; }
namespace Ui { class TDanhSachForm; }

/// "Danh sách tài sản": one dataset's rows in a list grid with its footer ("Cộng", the count,
/// the sums) and the export to an Excel file. The opener either gives `DataSource1` a dataset
/// or points `DBGridEh1` at a data source of its own, then shows the window modally.
/// "&Quay ra" and Esc close it.
class TDanhSachForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDanhSachForm(QWidget* owner = nullptr);
    ~TDanhSachForm() override;

    orv::data::DataSource* DataSource1() const { return m_dataSource1; }
    TDBGridEh* DBGridEh1() const;
    XlsxDatasetExporter exp;

    /// The export of "Kết xuất ra Excel"; errors propagate.
    void cxButton1Click();

protected:
    void FormShow() override;

private:
    Ui::TDanhSachForm* ui;
    orv::data::DataSource* m_dataSource1;
};

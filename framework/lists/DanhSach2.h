#pragma once

#include "framework/forms/Base.h"
#include "framework/lists/DatasetXlsxExport.h"

class QPushButton;
class TDBGridEh;
namespace orv::data { class DataSource; }
namespace Ui { class TDanhSach2Form; }

/// A master dataset (`Ds1`, upper grid) above its detail rows (`Ds2`, lower grid with the
/// footer, "tien" summed too); "Kết xuất ra Excel" (`btExp`) exports the detail rows.
class TDanhSach2Form : public TBaseForm {
    Q_OBJECT
public:
    explicit TDanhSach2Form(QWidget* owner = nullptr);
    ~TDanhSach2Form() override;

    orv::data::DataSource* Ds1() const { return m_ds1; }
    orv::data::DataSource* Ds2() const { return m_ds2; }
    TDBGridEh* DBGridEh1() const;
    TDBGridEh* DBGridEh2() const;
    QPushButton* btExp() const;
    XlsxDatasetExporter exp;

    void btExpClick();

protected:
    void FormShow() override;

private:
    Ui::TDanhSach2Form* ui;
    orv::data::DataSource* m_ds1;
    orv::data::DataSource* m_ds2;
};

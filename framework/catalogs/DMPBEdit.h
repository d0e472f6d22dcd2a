#pragma once

#include "framework/catalogs/CatalogRowDialog.h"

class QLabel;
namespace orv::data { class DbEdit; }
namespace Ui { class TDMPBEditForm; }

/// Quick editor of one code catalog row (`MA_HIEU` upper-cased, `TEN_HIEU`). The opener binds
/// `Ds` to the catalog, sets the captions, appends a row or puts the current one in edit and
/// shows the dialog. "Chấp nhận" saves and sends the row as every catalog row editor does,
/// then closes; a refused save keeps it open on the code. "&Hủy bỏ" and Esc drop the row's
/// edits.
class TDMPBEditForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDMPBEditForm(QWidget* owner = nullptr);
    ~TDMPBEditForm() override;

    QLabel* lbMa_Hieu() const;
    QLabel* lbTen_Hieu() const;
    orv::data::DbEdit* txtMa_Hieu() const;
    orv::data::DbEdit* txtTen_Hieu() const;

private:
    Ui::TDMPBEditForm* ui;
};

#pragma once

#include "framework/catalogs/CatalogRowDialog.h"
#include "platform/data/Dataset.h"

class QLabel;
namespace orv::data { class DbEdit; }
namespace Ui { class TDMPBEditForm; }

/// Quick editor of one code catalog row (`MA_HIEU` upper-cased, `TEN_HIEU`). The opener binds
/// `Ds` to the catalog, sets the captions, appends a row or puts the current one in edit and
/// shows the dialog. "Chấp nhận" saves by the kind of dataset: a remote memory table through
/// its Postx, a middleware client query by posting and sending its change log to the query
/// service, any other dataset by posting; then the dialog closes. A refused save keeps it
/// open on the code, without a message. "&Hủy bỏ" and Esc drop the row's edits.
class TDMPBEditForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDMPBEditForm(QWidget* owner = nullptr);
    ~TDMPBEditForm() override;

    QLabel* lbMa_Hieu() const;
    QLabel* lbTen_Hieu() const;
    orv::data::DbEdit* txtMa_Hieu() const;
    orv::data::DbEdit* txtTen_Hieu() const;

protected:
    void saveRow() override;
    void cancelRow() override;

private:
    Ui::TDMPBEditForm* ui;
    /// The row posted locally whose sending was refused; undone when the user cancels.
    orv::data::Bookmark m_unsent = 0;
};

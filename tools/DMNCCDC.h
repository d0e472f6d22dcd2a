#pragma once

#include "framework/catalogs/CatalogForm.h"

namespace Ui { class TDMNCCDCPanel; }
namespace orv::data { class DbEdit; }

/// The tool-group catalog over the data module's `qdDmNccdcE`: detail groups ("C") take tools,
/// summary groups ("K") gather them in the reports.
class TDMNCCDCFORM : public TCatalogForm {
    Q_OBJECT
public:
    explicit TDMNCCDCFORM(QWidget* owner = nullptr);
    ~TDMNCCDCFORM() override;

    orv::data::DbEdit* txtMA_HIEU() const;
    orv::data::DbEdit* txtTEN_HIEU() const;
    orv::data::DbEdit* txtChiTiet() const;

protected:
    void FormCreate() override;

private:
    Ui::TDMNCCDCPanel* ui;
};

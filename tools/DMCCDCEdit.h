#pragma once

#include "framework/catalogs/CatalogRowDialog.h"

class ToolFieldsPanel;
namespace Ui { class TDMCCDCEditForm; }

/// The one-tool dialog the voucher lookups add or change a tool through: the four boxes of
/// the tools catalog over `Ds` (the lookup's `qdDmCCDC`), "Chấp nhận" with the catalog's
/// checks in order, then the row saved by the kind of its dataset. A refused save shows
/// nothing, selects the code and stays open; "&Hủy bỏ" then takes the unsent row back out.
class TDMCCDCEditForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDMCCDCEditForm(QWidget* owner = nullptr);
    ~TDMCCDCEditForm() override;
    ToolFieldsPanel* fields() const { return m_fields; }

protected:
    void saveRow() override;

private:
    Ui::TDMCCDCEditForm* ui;
    ToolFieldsPanel* m_fields;
};

/// The add/edit handler of a tool lookup (edit mode 1 adds, 2 edits the current tool).
void editToolFromLookup(short editMode, QWidget* owner);

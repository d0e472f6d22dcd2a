#pragma once

#include "framework/catalogs/CatalogRowDialog.h"
#include "framework/lookup/zkLookup.h"

namespace Ui { class TDmEditOneForm; }

/// Generic catalog item editor with the group lookup `luNTn` on NHOM_TN and the parent
/// lookup `LuMe` on MA_HIEU1 (both open on F5 and for a blank or unknown code).
class TDmEditOneForm : public CatalogRowDialog {
    Q_OBJECT
public:
    explicit TDmEditOneForm(QWidget* owner = nullptr);
    ~TDmEditOneForm() override;

    TZkLookup luNTn, LuMe;
    /// The parent code and name and their label are shown only with a parent setting.
    void showParent(bool on);
    /// 1 shows the unit of measure, 3 the group, anything else neither.
    void setLoaiNh(int loaiNh);
    void setItemWords(const QString& item, const QString& parent);

private:
    Ui::TDmEditOneForm* ui;
};

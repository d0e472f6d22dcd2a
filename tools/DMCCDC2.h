#pragma once

#include "framework/catalogs/CatalogForm.h"

class ToolFieldsPanel;

/// The tools catalog over the data module's `qdDmCCDC`: a tool is filed under a detail group.
class TDMCCDC2FORM : public TCatalogForm {
    Q_OBJECT
public:
    explicit TDMCCDC2FORM(QWidget* owner = nullptr);
    ToolFieldsPanel* fields() const { return m_fields; }

protected:
    void FormCreate() override;

private:
    ToolFieldsPanel* m_fields;
};

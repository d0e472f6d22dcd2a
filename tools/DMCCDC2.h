#pragma once

#include "tools/ToolCatalogForm.h"

class ToolFieldsPanel;

/// The tools catalog over the data module's `qdDmCCDC`: a tool is filed under a detail group.
class TDMCCDC2FORM : public ToolCatalogForm {
    Q_OBJECT
public:
    explicit TDMCCDC2FORM(QWidget* owner = nullptr);
    ToolFieldsPanel* fields() const { return m_fields; }

protected:
    void FormCreate() override;

private:
    ToolFieldsPanel* m_fields;
};

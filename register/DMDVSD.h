#pragma once

#include "framework/catalogs/CatalogForm.h"

/// The catalog form over the data module's `qdDMDVTS`.
class TDMDVSDForm : public TCatalogForm {
    Q_OBJECT
public:
    explicit TDMDVSDForm(QWidget* owner = nullptr);
};

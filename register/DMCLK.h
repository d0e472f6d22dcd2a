#pragma once

#include "framework/catalogs/CatalogForm.h"

/// The catalog form over the data module's `qdDMCLK`.
class TDMCLKFORM : public TCatalogForm {
    Q_OBJECT
public:
    explicit TDMCLKFORM(QWidget* owner = nullptr);
};

#pragma once

#include "framework/catalogs/CatalogForm.h"

/// The catalog form over the data module's `qdDMCDANH`.
class TDMCDANHFORM : public TCatalogForm {
    Q_OBJECT
public:
    explicit TDMCDANHFORM(QWidget* owner = nullptr);
};

#pragma once

#include "framework/catalogs/CatalogForm.h"

/// The catalog form over the data module's `qdDmpb`.
class TDMPBFORM : public TCatalogForm {
    Q_OBJECT
public:
    explicit TDMPBFORM(QWidget* owner = nullptr);
};

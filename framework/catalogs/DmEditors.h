#pragma once

#include <QString>

namespace orv::data { class Dataset; }

/// What the lookup window hands the catalog editor of its lookup type.
struct CatalogEditRequest {
    int lookupType = 0;
    short editMode = 1;  ///< 1 insert, 2 edit
    orv::data::Dataset* catalog = nullptr;
    orv::data::Dataset* parentCatalog = nullptr;
    orv::data::Dataset* groupCatalog = nullptr;
    QString parentSetting;  ///< non-blank: the parent code and name are shown
    QString itemWord, parentWord;
    int loaiNh = 0;
};

/// Appends a row (insert) or puts the current row in edit, then shows the editor of the
/// lookup type (1 to 5 and 10) modally over the active window. Other types do nothing.
void RunCatalogEditor(const CatalogEditRequest& request);

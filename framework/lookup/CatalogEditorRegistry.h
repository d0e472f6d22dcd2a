#pragma once

#include <QString>

#include <functional>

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

/// The catalog editors by lookup type. The lookup window reaches an editor only through
/// here, so the lookup never depends on the editors (which use lookups themselves); the
/// editors' library registers them at start-up.
class CatalogEditorRegistry {
public:
    using Editor = std::function<void(const CatalogEditRequest&)>;

    /// Makes `editor` the one of `lookupType`, replacing an earlier one.
    static void add(int lookupType, Editor editor);
    /// Runs the editor of the request's lookup type; false (nothing done) when none is registered.
    static bool run(const CatalogEditRequest& request);
};

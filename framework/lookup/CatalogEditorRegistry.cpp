/*
 * Keeps one table of editor callbacks for the whole program, keyed by lookup type.
 */
#include "framework/lookup/CatalogEditorRegistry.h"

#include <QHash>

namespace {

QHash<int, CatalogEditorRegistry::Editor>& editors()
{
    // Built on first use, so registrations made during static initialisation find it ready.
    static QHash<int, CatalogEditorRegistry::Editor> table;
    return table;
}

}  // namespace

void CatalogEditorRegistry::add(int lookupType, Editor editor)
{
    editors().insert(lookupType, std::move(editor));
}

bool CatalogEditorRegistry::run(const CatalogEditRequest& request)
{
    // An unregistered type yields an empty function, which tests false.
    const Editor editor = editors().value(request.lookupType);
    if (!editor)
        return false;
    editor(request);
    return true;
}

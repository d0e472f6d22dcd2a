#pragma once

#include <QString>

class TZkLookup;
namespace orv::data { class DbEdit; }

/// The code check of a code box bound to a field of the change row, through its lookup.
/// The lookup opens when `F5Press` is set, when `Required` and the box is blank, or when no
/// catalog row holds `Value` in `KeyField` exactly (same case, whole value); it then starts
/// from the box's text as typed and shows `Caption`. Returns true when the catalog stands on
/// the found or chosen row (a chosen key different from the box's field, both trimmed, is
/// written into the row, put into edit); false for a blank box that needed no lookup. A
/// cancelled lookup puts the cursor back into the box, clears `F5Press` and ends the action
/// silently (SilentAbort).
bool ValidateEditByLookup(orv::data::DbEdit* Edit, TZkLookup* Lookup, bool DataReadOnly, const QString& KeyField,
                          const QString& Value, const QString& Caption, bool Required, bool& F5Press);

#pragma once

class CodeRow;
class QLineEdit;
class QObject;
class TZkLookup;

/// The subordinate-unit list of the consolidated reports: the data module's `qdDMDVCD` (the
/// logged-on unit and every unit below it, by code) behind the lookup `luDVCD`, and the
/// code rows built on it.
namespace SubordinateUnitBox {

/// Sets qdDMDVCD's PMA_DV2 to the logged-on unit and opens it; a list already open keeps its
/// rows. Errors of the request reach the caller.
void openList();
/// The lookup `luDVCD` of `owner` over qdDMDVCD: key and search field MA_HIEU, the typed text
/// found anywhere in the code, read-only, caption "Chọn đơn vị".
TZkLookup* lookup(QObject* owner);
/// A report form's unit box: a blank box clears the name and opens nothing, even on F5; a code
/// not in the list, and any code on F5, opens the list on it.
CodeRow* reportRow(QLineEdit* code, QLineEdit* name, QObject* owner);

}  // namespace SubordinateUnitBox

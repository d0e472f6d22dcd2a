#pragma once

#include <QSet>
#include <QString>

namespace orv::data::sql {

/// The result columns of `statement`'s main select list that compute a decimal figure: the
/// items that name one of `decimalColumns` (upper-case names) outside a qualifier and a
/// function name, other than a count(...). A column that a sub-select or a WITH clause
/// computes from decimals under an alias counts as a decimal column. Each result is given by
/// its alias, or by its text when it has none (as SQLite names such a column), upper-cased;
/// star items are not looked into (they read columns as they are). Comments, string
/// literals and parameters are skipped; quoted identifiers count by their name.
QSet<QString> decimalSelectColumns(const QString& statement, const QSet<QString>& decimalColumns);

}  // namespace orv::data::sql

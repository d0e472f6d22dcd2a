#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

struct SqlStatement;

/// The rules the summary forms share, widget-free so that they are tested as data rows: the
/// as-of date, the cost comparison as each form passes it and the other-asset form's first
/// description line.
namespace SummaryRules {

/// The comparison box's items in order; a typed text that is none of them has index -1.
/// 0 "=", 1 ">=", 2 "<=", 3 "Trong khoảng", 4 "Bỏ qua".
enum Comparison { Equal = 0, AtLeast = 1, AtMost = 2, Between = 3, Ignore = 4, Typed = -1 };

/// The as-of date: the typed one, or 31 December of the working year when the box holds no
/// date. No check ties it to the working year.
QDate asOfDate(const QDate& typed, int workingYear);

/// The cost comparison a function call gets: PLOC_TIEN, PTIEN1, PTIEN2 (a null QVariant is
/// NULL).
struct CostParams {
    QVariant mode, amount1, amount2;
    /// Sets ploc_tien, ptien1 and ptien2 on `call`.
    void bind(SqlStatement& call) const;
};
/// The house form and the consolidated books: index 4 or more sends no comparison; any other
/// (also -1) the index and the first amount, and between two amounts the second too; a bound
/// not sent is NULL.
CostParams houseCost(int index, qint64 amount1, qint64 amount2);
/// The other-asset form: index 5 or more sends nothing; any other, "Bỏ qua" included, the
/// index and both amounts (the function reads 4 as no comparison).
CostParams otherAssetCost(int index, qint64 amount1, qint64 amount2);

/// The first description line of the other-asset form for the comparison.
QString otherAssetCostLine(int index, qint64 amount1, qint64 amount2);

}  // namespace SummaryRules

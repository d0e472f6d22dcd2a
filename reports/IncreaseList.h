#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

/// The filters of the increase list, as the form read them from its boxes.
struct IncreaseListFilter {
    /// The items of the cost condition box, in order.
    enum Comparison { Equal = 0, AtLeast = 1, AtMost = 2, Between = 3, Ignore = 4 };

    QString unit;
    QDate from, to;
    int assetClass = 0;  ///< 0 all classes
    QString groupCode, groupName;
    QString departmentCode, departmentName;
    QString usingUnitCode, usingUnitName;
    int comparison = Ignore;
    qint64 amount1 = 0, amount2 = 0;  ///< whole đồng
    bool byDepartment = false;
};

/// The statement of the increase list: the cards whose voucher date lies in the period,
/// with every filter value bound as a parameter, and the description of its filters.
namespace IncreaseList {

struct Statement {
    QString sql;
    QList<QPair<QString, QVariant>> params;
};

Statement build(const IncreaseListFilter& filter);

/// The cost line first (none for "Bỏ qua"), then for each code given a carriage return and
/// its line, the return written even when nothing precedes it.
QString description(const IncreaseListFilter& filter);

/// The comparison of a cost condition text ("=", ">=", "<=", "Trong khoảng"); any other
/// text ignores the cost.
int comparisonOf(const QString& text);

}  // namespace IncreaseList

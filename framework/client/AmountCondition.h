#pragma once

#include "platform/data/Currency.h"

#include <QString>
#include <QVariant>

struct SqlStatement;

/// One amount filter as a mode box and its two amount boxes give it. The modes are the
/// items of the box in order: 0 "=", 1 ">=", 2 "<=", 3 "Trong khoảng" (between the two
/// amounts, both included); any other item ("Bỏ qua", none chosen) sets no condition. The
/// search dialogs, the lists and the tool reports read their amount filter through it, so
/// the SQL, the parameters and the description line agree everywhere.
struct AmountCondition {
    enum Mode { Equal = 0, AtLeast = 1, AtMost = 2, Between = 3, Ignore = 4 };

    Mode mode = Ignore;
    orv::data::Currency amount1, amount2;
    /// The amounts travel as whole numbers, the fraction cut off toward zero (costs); off,
    /// exactly (areas).
    bool wholeNumbers = true;

    /// A condition on whole đồng, the mode by its item index.
    static AmountCondition whole(int modeIndex, qint64 amount1, qint64 amount2 = 0);
    /// The mode of an item index: 0 to 3 as they are, anything else Ignore.
    static Mode modeOf(int index);
    /// The mode of an item text ("=", ">=", "<=", "Trong khoảng"); any other text Ignore.
    static Mode modeOf(const QString& itemText);

    bool isSet() const { return mode != Ignore; }
    /// The second amount box counts (and is enabled) only between two amounts.
    bool usesSecond() const { return mode == Between; }

    /// The condition on `column`, parenthesised, naming `:p1` (and `:p2` between two
    /// amounts); empty when not set.
    QString condition(const QString& column, const QString& p1, const QString& p2) const;
    /// Adds the values condition() names to `out`.
    void bind(SqlStatement& out, const QString& p1, const QString& p2) const;
    /// Appends " AND " + condition() and its values to `out`; nothing when not set.
    void addTo(SqlStatement& out, const QString& column, const QString& p1, const QString& p2) const;
    /// The value of an amount as it travels.
    QVariant value(const orv::data::Currency& amount) const;

    /// The filter's description line: `prefix` + "bằng 1.000", "từ 1.000 đồng trở lên",
    /// "từ 1.000 đồng trở xuống" or "từ 1.000 đến 2.000 đồng" (thousands grouped, no
    /// decimals); empty when not set.
    QString description(const QString& prefix) const;
};

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <initializer_list>
#include <utility>

struct SqlStatement;

/// One filter row as a run reads it: the parameter it sets, the prefix of its description
/// line, and the code and name the row's boxes show.
struct FilterEntry {
    QString param;   ///< "PMA_LTS"
    QString prefix;  ///< "Nhóm tài sản: "
    QString code;
    QString name;
};

/// What a report's filter rows give a run, in the rows' order.
struct FilterValues {
    /// Every row's parameter: its code trimmed, NULL when blank (no filter).
    QVector<std::pair<QString, QVariant>> params;
    /// One line per row with a code and its name: prefix + code + " - " + name, both trimmed.
    QStringList lines;

    static FilterValues of(const QVector<FilterEntry>& rows);

    /// The parameter `param` (matched without case); NULL when there is no such row.
    QVariant value(const QString& param) const;
    /// Sets every parameter on `statement`.
    void bind(SqlStatement& statement) const;
    /// For each (parameter, condition) in the order given whose row has a code: appends
    /// " AND " + the condition and sets the parameter. Rows without a code add nothing.
    void addConditions(SqlStatement& statement,
                       std::initializer_list<std::pair<const char*, const char*>> conditions) const;
    /// Appends the lines to `description`, each after a carriage return when the text before
    /// it is not empty; with `returnFirst` the first line gets its carriage return even then.
    void appendTo(QString& description, bool returnFirst = false) const;
};

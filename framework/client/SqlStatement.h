#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

namespace orv::data { class Params; }

/// A statement's text with its `:name` parameters and their values, in the order they were
/// added. Every value a user typed or picked travels here, never inside `sql`. A null
/// QVariant is an SQL NULL. The members are plain data, so widget-free code may hold and
/// read a statement without linking the framework; only bind() lives in it.
struct SqlStatement {
    QString sql;
    QVector<std::pair<QString, QVariant>> params;

    /// Adds (or replaces) the value of parameter `name`.
    void set(const QString& name, const QVariant& value)
    {
        for (auto& p : params)
            if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
                p.second = value;
                return;
            }
        params.push_back({name, value});
    }
    /// The value of `name` (matched without case); an invalid QVariant when it is not set.
    QVariant value(const QString& name) const
    {
        for (const auto& p : params)
            if (p.first.compare(name, Qt::CaseInsensitive) == 0)
                return p.second;
        return {};
    }
    /// Sets every parameter on `target` with the type of its value (QString, int, qint64,
    /// QDate, Currency ...); a null value stays an untyped NULL.
    void bind(orv::data::Params& target) const;
};

/// Builds the AND-joined conditions of a statement, each value added as a parameter of
/// `out`: one condition per call, skipped when its input is blank.
class SqlClauses {
public:
    /// `table` qualifies the column names given to col(); empty leaves them bare.
    SqlClauses(SqlStatement& out, QString table = {}) : m_out(out), m_table(std::move(table)) {}

    /// Appends " AND " + `text` to the statement.
    void add(const QString& text) { m_out.sql += QStringLiteral(" AND ") + text; }
    QString col(const char* name) const
    {
        return m_table.isEmpty() ? QString::fromLatin1(name) : QString(m_table + QLatin1Char('.') + QLatin1String(name));
    }
    void param(const QString& name, const QVariant& value) { m_out.params.push_back({name, value}); }

    /// `column` contains `text`: a typed "%" or "_" stays a wildcard; an apostrophe is plain text.
    void contains(const char* column, const char* param, const QString& text);
    /// A date range: a blank from-date leaves it open below.
    void dateRange(const QString& column, const QString& p1, const QString& p2, const QDate& from, const QDate& to);

private:
    SqlStatement& m_out;
    QString m_table;
};

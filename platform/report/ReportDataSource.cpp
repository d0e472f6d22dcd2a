/*
 * Finds fields by name for a report data source and serves an in-memory RowSet through that
 * interface, without copying the rows when they come in as a shared pointer.
 */
#include "platform/report/ReportDataSource.h"

namespace orv::report {

int ReportDataSource::fieldIndex(const QString& name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

RowSetDataSource::RowSetDataSource(orv::data::RowSet rows)
    : m_rows(std::make_shared<const orv::data::RowSet>(std::move(rows)))
{
}

RowSetDataSource::RowSetDataSource(std::shared_ptr<const orv::data::RowSet> rows)
    : m_rows(std::move(rows))
{
}

QStringList RowSetDataSource::fieldNames() const
{
    QStringList names;
    names.reserve(m_rows->fields.size());
    for (const auto& f : m_rows->fields)
        names << f.name;
    return names;
}

int RowSetDataSource::rowCount() const { return int(m_rows->rows.size()); }

int RowSetDataSource::fieldIndex(const QString& name) const { return m_rows->indexOf(name); }

QVariant RowSetDataSource::value(int row, int field) const
{
    const auto& r = m_rows->rows[size_t(row)];
    // A row may hold fewer values than there are fields; the missing ones read as null. The row
    // index is not checked, so it must be below rowCount().
    return field < r.size() ? r[field] : QVariant();
}

}  // namespace orv::report

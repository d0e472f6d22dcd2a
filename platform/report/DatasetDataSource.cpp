/*
 * Answers the report's questions about rows and fields directly from the live dataset, while
 * snapshot hands out a separate row set instead.
 */
#include "platform/report/DatasetDataSource.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

namespace orv::report {

QStringList DatasetDataSource::fieldNames() const { return m_dataset.fieldNames(); }

// An inactive dataset counts as empty.
int DatasetDataSource::rowCount() const { return m_dataset.isActive() ? m_dataset.recordCount() : 0; }

// Ignores case; the first matching field wins, and -1 means none.
int DatasetDataSource::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_dataset.fieldCount(); ++i)
        if (m_dataset.field(i)->name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DatasetDataSource::value(int row, int field) const { return m_dataset.valueAt(row, field); }

DataSourcePtr DatasetDataSource::snapshot(const orv::data::Dataset& dataset)
{
    return std::make_shared<RowSetDataSource>(dataset.toRowSet());
}

}  // namespace orv::report

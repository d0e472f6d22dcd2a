#pragma once

#include "platform/data/RowSet.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace orv::report {

/// What the engine reads of a dataset: field names, a row count and values by row and
/// field name (matched without case). Values follow the data layer's convention (null =
/// invalid QVariant, decimals as orv::data::Currency). Implement it to feed any table to a
/// layout; RowSetDataSource covers query results.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    /// Index of a field by name without case, or -1.
    virtual int fieldIndex(const QString& name) const;
    /// Value at (row, field index); row and field are within range.
    virtual QVariant value(int row, int field) const = 0;
};

using DataSourcePtr = std::shared_ptr<const ReportDataSource>;

/// Reads an orv::data::RowSet, held by value or shared.
class RowSetDataSource : public ReportDataSource {
public:
    explicit RowSetDataSource(orv::data::RowSet rows);
    explicit RowSetDataSource(std::shared_ptr<const orv::data::RowSet> rows);
    QStringList fieldNames() const override;
    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;

private:
    std::shared_ptr<const orv::data::RowSet> m_rows;
};

/// A detail dataset's rows for one master row, given by a re-query callback: it receives
/// the master dataset and its current row and returns the detail rows for that row.
using DetailQuery = std::function<DataSourcePtr(const ReportDataSource& master, int masterRow)>;

}  // namespace orv::report

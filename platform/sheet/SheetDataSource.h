#pragma once

#include "platform/data/RowSet.h"

#include <QVariant>

#include <memory>

namespace orv::sheet {

/// What the template filler reads of a dataset: a row count and values by row and field
/// name (matched without case). Values follow the data layer's convention.
class SheetDataSource {
public:
    virtual ~SheetDataSource() = default;
    virtual int rowCount() const = 0;
    /// Index of a field by name without case, or -1.
    virtual int fieldIndex(const QString& name) const = 0;
    virtual QVariant value(int row, int field) const = 0;
};

using SheetDataPtr = std::shared_ptr<const SheetDataSource>;

/// Reads an orv::data::RowSet.
class RowSetSheetSource : public SheetDataSource {
public:
    explicit RowSetSheetSource(orv::data::RowSet rows) : m_rows(std::move(rows)) {}
    int rowCount() const override { return int(m_rows.rows.size()); }
    int fieldIndex(const QString& name) const override { return m_rows.indexOf(name); }
    QVariant value(int row, int field) const override { return m_rows.rows[size_t(row)][field]; }

private:
    orv::data::RowSet m_rows;
};

}  // namespace orv::sheet

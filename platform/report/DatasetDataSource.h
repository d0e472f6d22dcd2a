#pragma once

#include "platform/report/ReportDataSource.h"

namespace orv::data {
class Dataset;
}

namespace orv::report {

/// Reads the visible rows of an orv::data::Dataset (its filter and master link apply, its
/// cursor does not move). The dataset must outlive the preparation and preview. For a
/// detail dataset give the report the link itself (Report::linkDetail) over a snapshot of
/// all its rows: the report walks master rows without moving the master's cursor.
class DatasetDataSource : public ReportDataSource {
public:
    explicit DatasetDataSource(const orv::data::Dataset& dataset) : m_dataset(dataset) {}
    QStringList fieldNames() const override;
    int rowCount() const override;
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;

    /// Every stored row of `dataset` (filter and master link ignored), copied now.
    static DataSourcePtr snapshot(const orv::data::Dataset& dataset);

private:
    const orv::data::Dataset& m_dataset;
};

}  // namespace orv::report

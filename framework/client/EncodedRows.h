#pragma once

#include "platform/middleware/RowSetCodec.h"
#include "platform/report/ReportDataSource.h"

#include <QVector>

#include <memory>
#include <vector>

class ClientQuery;

/// A query's rows as the query service sent them, part by part (ClientQuery::fetchParts),
/// each block decoded only when one of its rows is read: a large result read in order costs
/// its encoded size and one block of values, not a value for every cell. Going back to an
/// earlier block decodes it again. Values are those the query's dataset would hold.
class EncodedRows : public orv::report::ReportDataSource {
public:
    /// Runs `query`'s statement and keeps its rows; throws what fetchParts throws.
    static std::shared_ptr<EncodedRows> fetch(ClientQuery& query);

    /// Adds the rows of the next part (the same fields as the first).
    void append(orv::mw::RowSetBlocks&& part);

    const QVector<orv::data::FieldDef>& fields() const { return m_fields; }
    QStringList fieldNames() const override;
    int rowCount() const override { return int(m_rows); }
    int fieldIndex(const QString& name) const override;
    QVariant value(int row, int field) const override;

private:
    struct BlockRef {
        qsizetype firstRow, rows;
        std::size_t part;
        qsizetype block;
    };
    std::vector<orv::mw::RowSetBlocks> m_parts;
    std::vector<BlockRef> m_blocks;
    QVector<orv::data::FieldDef> m_fields;
    qsizetype m_rows = 0;
    // The block last read, decoded.
    mutable qsizetype m_decodedBlock = -1;
    mutable std::vector<QVector<QVariant>> m_decoded;
};

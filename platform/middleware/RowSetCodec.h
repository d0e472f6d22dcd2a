#pragma once

#include <limits>

#include "platform/data/Delta.h"
#include "platform/data/RowSet.h"

#include "platform/middleware/ByteBuffer.h"
#include "platform/middleware/ReservedWriter.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace orv::mw {

/// The binary form of a whole result set (field definitions with name, wire type ordinal,
/// size, required flag, origin table and column; then every row) as a reply carries it in one
/// byte-array element. Decoding checks the structure and throws WireFormatError.
QByteArray encodeRowSet(const orv::data::RowSet& rows);
orv::data::RowSet decodeRowSet(const QByteArray& bytes,
                               qint64 maxElements = std::numeric_limits<qint64>::max());

/// An encoded row set read a block at a time: construction checks the field definitions and
/// finds the blocks (each carries its length); each block then decodes on its own, on any
/// thread, so a large row set need never be held as values all at once. Keeps `bytes`.
class RowSetBlocks {
public:
    explicit RowSetBlocks(const QByteArray& bytes, qint64 maxElements = std::numeric_limits<qint64>::max());

    const QVector<orv::data::FieldDef>& fields() const { return m_fields; }
    qsizetype rowCount() const { return m_rows; }
    qsizetype blockCount() const { return qsizetype(m_blocks.size()); }
    qsizetype firstRowOf(qsizetype block) const { return m_blocks[size_t(block)].firstRow; }
    qsizetype rowsOf(qsizetype block) const { return m_blocks[size_t(block)].rows; }
    /// Decodes the rows of `block` into `out[0 .. rowsOf(block))`. Throws WireFormatError.
    void decode(qsizetype block, QVector<QVariant>* out) const;
    /// The encoded values of `block`: rowsOf(block) x fields().size() values (readValue) in
    /// row order, nothing after them.
    QByteArrayView blockBytes(qsizetype block) const
    {
        const Block& b = m_blocks[size_t(block)];
        return QByteArrayView(m_bytes.constData() + b.offset, b.size);
    }

private:
    struct Block {
        qsizetype firstRow, rows;
        qsizetype offset, size;
    };
    QByteArray m_bytes;
    QVector<orv::data::FieldDef> m_fields;
    qsizetype m_rows = 0;
    std::vector<Block> m_blocks;
};

/// Rows travel in blocks (the last one shorter), each with its byte length, so that a large
/// row set is encoded and decoded by several threads at once. A block holds about
/// RowBlockCells values, at most RowBlockRows rows and at least 64: a list of a few thousand
/// wide rows still spreads over every thread.
constexpr int RowBlockRows = 512;
constexpr int RowBlockCells = 8192;
/// The rows of each block (but the last) of a row set of `columns` columns.
constexpr int rowBlockRows(qsizetype columns)
{
    return int(std::clamp<qsizetype>(RowBlockCells / std::max<qsizetype>(columns, 1), 64, RowBlockRows));
}

/// Writes the start of an encoded row set: the field definitions and the row count. The
/// caller then writes the rows block by block: beginRowBlock, the block's rows x fields
/// values (wire::write...) in row order, endRowBlock.
void writeRowSetHeader(ByteWriter& w, const QVector<orv::data::FieldDef>& fields, qsizetype rowCount);
/// Starts a block of `rows` rows; returns what endRowBlock needs.
qsizetype beginRowBlock(QByteArray& out, ByteWriter& w, qsizetype rows);
void endRowBlock(QByteArray& out, qsizetype start);
/// The same over a ReservedWriter.
qsizetype beginRowBlock(ReservedWriter& w, qsizetype rows);
void endRowBlock(ReservedWriter& w, qsizetype start);

/// The binary form of one change log as the resolver receives it.
QByteArray encodeDelta(const orv::data::Delta& delta);
/// `lease`, when given, is charged the values too.
orv::data::Delta decodeDelta(const QByteArray& bytes,
                             qint64 maxElements = std::numeric_limits<qint64>::max(), ElementLease* lease = nullptr);

}  // namespace orv::mw

#include "platform/middleware/RowSetCodec.h"

#include "platform/middleware/BlockWorkers.h"
#include "platform/middleware/WireValue.h"

#include "platform/data/Currency.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace orv::mw {
namespace {

constexpr std::uint32_t RowSetMagic = 0x3253524f;  // "ORS2"
constexpr std::uint32_t DeltaMagic = 0x314c444f;   // "ODL1"

orv::data::FieldType readFieldType(ByteReader& r)
{
    const std::uint64_t ordinal = r.varint();
    if (!orv::data::isKnownFieldType(int(ordinal)) || ordinal > 255)
        throw WireFormatError("unknown field type ordinal");
    return orv::data::FieldType(int(ordinal));
}

}  // namespace

void writeRowSetHeader(ByteWriter& w, const QVector<orv::data::FieldDef>& fields, qsizetype rowCount)
{
    w.u32(RowSetMagic);
    w.varint(std::uint64_t(fields.size()));
    for (const auto& f : fields) {
        w.text(f.name);
        w.varint(std::uint64_t(int(f.type)));
        w.varint(std::uint64_t(qMax(0, f.size)));
        w.u8(f.required ? 1 : 0);
        w.text(f.originTable);
        w.text(f.originColumn);
    }
    w.varint(std::uint64_t(rowCount));
}

namespace {

// A block's byte length as its header holds it.
std::uint32_t blockLength(qsizetype start, qsizetype end)
{
    const std::uint64_t length = std::uint64_t(end - start - 4);
    if (length > 0xffffffffull)
        throw WireFormatError("row block too large");
    return std::uint32_t(length);
}

}  // namespace

qsizetype beginRowBlock(QByteArray& out, ByteWriter& w, qsizetype rows)
{
    w.u32(std::uint32_t(rows));
    const qsizetype start = out.size();
    w.u32(0);   // byte length, filled in by endRowBlock
    return start;
}

void endRowBlock(QByteArray& out, qsizetype start)
{
    const std::uint32_t length = blockLength(start, out.size());
    for (int i = 0; i < 4; ++i)
        out[start + i] = char(length >> (8 * i));
}

qsizetype beginRowBlock(ReservedWriter& w, qsizetype rows)
{
    w.reserve(8);
    w.u32(std::uint32_t(rows));
    const qsizetype start = w.position();
    w.u32(0);
    return start;
}

void endRowBlock(ReservedWriter& w, qsizetype start) { w.patchU32(start, blockLength(start, w.position())); }

QByteArray encodeRowSet(const orv::data::RowSet& rs)
{
    QByteArray out;
    const qsizetype columns = rs.fields.size();
    out.reserve(64 + columns * 32 + qsizetype(rs.rows.size()) * columns * 6);
    ByteWriter w(out);
    const qsizetype rows = qsizetype(rs.rows.size());
    writeRowSetHeader(w, rs.fields, rows);
    const qsizetype perBlock = rowBlockRows(columns);
    for (qsizetype first = 0; first < rows; first += perBlock) {
        const qsizetype last = qMin(rows, first + perBlock);
        const qsizetype block = beginRowBlock(out, w, last - first);
        for (qsizetype i = first; i < last; ++i) {
            const auto& row = rs.rows[size_t(i)];
            if (row.size() != columns)
                throw WireFormatError("a row does not match its field definitions");
            for (const QVariant& v : row)
                writeValue(w, v);
        }
        endRowBlock(out, block);
    }
    return out;
}

RowSetBlocks::RowSetBlocks(const QByteArray& bytes, qint64 maxElements) : m_bytes(bytes)
{
    ByteReader r(m_bytes);
    r.setElementBudget(maxElements);
    if (r.u32() != RowSetMagic)
        throw WireFormatError("not a row set");
    const qsizetype columns = r.count();
    m_fields.reserve(columns);
    for (qsizetype i = 0; i < columns; ++i) {
        orv::data::FieldDef f;
        f.name = r.text();
        f.type = readFieldType(r);
        const std::uint64_t size = r.varint();
        if (size > std::uint64_t(std::numeric_limits<int>::max()))
            throw WireFormatError("field size out of range");
        f.size = int(size);
        f.required = r.u8() != 0;
        f.originTable = r.text();
        f.originColumn = r.text();
        m_fields.append(f);
    }
    const std::uint64_t rowCount = r.varint();
    if (rowCount > std::uint64_t(std::numeric_limits<int>::max()) || (columns == 0 && rowCount > 0))
        throw WireFormatError("invalid row count");
    m_rows = qsizetype(rowCount);
    r.charge(qint64(m_rows) * columns);

    qsizetype covered = 0;
    while (covered < m_rows) {
        const qsizetype n = qsizetype(r.u32());
        const qsizetype size = qsizetype(r.u32());
        if (n <= 0 || n > m_rows - covered || size > r.remaining() || size < n * columns)
            throw WireFormatError("invalid row block");
        const char* data = r.skip(size);
        m_blocks.push_back(Block{covered, n, qsizetype(data - m_bytes.constData()), size});
        covered += n;
    }
    if (!r.atEnd())
        throw WireFormatError("trailing bytes after a row set");
}

namespace {

// A cell whose date and time in local time is still to be made.
struct PendingLocalTime {
    QVariant* cell;
    qint64 julianDay;
    int msecs;
};

// Decodes `rows` rows of `columns` values from `bytes` into out[0 .. rows). With `pending` set,
// values in local time are left null there and listed, for a LocalTimeLane to make.
// A text equal to the one above it in its column shares that one's string: codes, units,
// departments and class names repeat down a column, and each string made costs an allocation
// here and a release when the rows go.
void decodeRows(QByteArrayView bytes, qsizetype rows, qsizetype columns, QVector<QVariant>* out,
                std::vector<PendingLocalTime>* pending)
{
    ByteReader br(bytes.data(), bytes.size());
    // The previous row's text in each column as it lies in `bytes`; no data: not a text.
    QVarLengthArray<QByteArrayView, 64> above(columns, QByteArrayView());
    for (qsizetype i = 0; i < rows; ++i) {
        QVector<QVariant>& row = out[i];
        row.clear();
        row.resize(columns);
        QVariant* cells = row.data();
        for (qsizetype c = 0; c < columns; ++c) {
            QByteArrayView& same = above[c];
            const std::uint8_t tag = br.peekU8();
            if (tag == tag::String) {
                const ValueView v = readValueView(br);
                const QByteArrayView text(v.data, v.size);
                if (same.data() && same == text) {
                    cells[c] = std::as_const(out[i - 1])[c];
                } else {
                    cells[c] = QString::fromUtf8(v.data, v.size);
                    same = text;
                }
                continue;
            }
            same = QByteArrayView();
            if (pending && tag == tag::DateTime) {
                const ValueView v = readValueView(br);
                if (v.zone == tag::SpecLocal)
                    pending->push_back({cells + c, v.integer, v.msecs});
                else
                    cells[c] = dateTimeOf(v);
                continue;
            }
            // The common kinds go straight into their cell, with readValue's checks.
            switch (tag) {
            case tag::Null:
                br.u8();   // the cell stays null
                continue;
            case tag::Int32: cells[c] = QVariant(int(readValueView(br).integer)); continue;
            case tag::Int64: cells[c] = QVariant(qint64(readValueView(br).integer)); continue;
            case tag::Currency:
                cells[c] = QVariant::fromValue(orv::data::Currency::fromScaled(readValueView(br).integer));
                continue;
            case tag::Date: cells[c] = QVariant(QDate::fromJulianDay(readValueView(br).integer)); continue;
            default: cells[c] = readValue(br);
            }
        }
    }
    if (!br.atEnd())
        throw WireFormatError("trailing bytes in a row block");
}

// Makes the local dates and times of a row set's blocks, one thread at a time. Each one asks the
// system's zone rules under a lock that Qt takes around every lookup, and the lookup checks the
// zone file each time: block threads making them at once only queue on that lock, and cost far
// more than one thread making them all. So a block hands its list here once decoded, and
// whichever block thread finds the lane free makes every list queued so far while the other
// threads decode on. A run of equal values is made once and shared.
class LocalTimeLane {
public:
    void add(std::vector<PendingLocalTime>&& cells)
    {
        {
            std::lock_guard lock(m_queueMutex);
            m_queue.push_back(std::move(cells));
        }
        while (m_converting.try_lock()) {
            convertQueued();
            m_converting.unlock();
            std::lock_guard lock(m_queueMutex);
            if (m_queue.empty())
                break;
        }
    }
    /// Makes what is still queued; once every block has been added.
    void finish()
    {
        std::lock_guard converting(m_converting);
        convertQueued();
    }

private:
    void convertQueued()
    {
        for (;;) {
            std::vector<std::vector<PendingLocalTime>> lists;
            {
                std::lock_guard lock(m_queueMutex);
                lists.swap(m_queue);
            }
            if (lists.empty())
                return;
            for (const auto& list : lists)
                for (const PendingLocalTime& p : list) {
                    if (!m_last.isValid() || p.julianDay != m_lastDay || p.msecs != m_lastMsecs) {
                        m_last = QVariant(QDateTime(QDate::fromJulianDay(p.julianDay), QTime::fromMSecsSinceStartOfDay(p.msecs)));
                        m_lastDay = p.julianDay;
                        m_lastMsecs = p.msecs;
                    }
                    *p.cell = m_last;
                }
        }
    }

    std::mutex m_queueMutex;
    std::vector<std::vector<PendingLocalTime>> m_queue;
    std::mutex m_converting;
    // The last value made, under m_converting.
    QVariant m_last;
    qint64 m_lastDay = 0;
    int m_lastMsecs = 0;
};

}  // namespace

void RowSetBlocks::decode(qsizetype block, QVector<QVariant>* out) const
{
    decodeRows(blockBytes(block), rowsOf(block), m_fields.size(), out, nullptr);
}

orv::data::RowSet decodeRowSet(const QByteArray& bytes, qint64 maxElements)
{
    const RowSetBlocks blocks(bytes, maxElements);
    orv::data::RowSet rs;
    rs.fields = blocks.fields();
    rs.rows.resize(size_t(blocks.rowCount()));
    LocalTimeLane lane;
    runOnBlockWorkers(blocks.blockCount(), blockWorkerThreads(), [&](qsizetype b) {
        std::vector<PendingLocalTime> pending;
        decodeRows(blocks.blockBytes(b), blocks.rowsOf(b), blocks.fields().size(), rs.rows.data() + blocks.firstRowOf(b), &pending);
        if (!pending.empty())
            lane.add(std::move(pending));
    });
    lane.finish();
    return rs;
}

QByteArray encodeDelta(const orv::data::Delta& d)
{
    QByteArray out;
    ByteWriter w(out);
    w.u32(DeltaMagic);
    w.text(d.tableName);
    w.varint(std::uint64_t(d.fields.size()));
    for (const auto& f : d.fields) {
        w.text(f.name);
        w.varint(std::uint64_t(int(f.type)));
        w.u8((f.inUpdate ? 1 : 0) | (f.inWhere ? 2 : 0) | (f.inKey ? 4 : 0));
    }
    w.varint(std::uint64_t(d.rows.size()));
    for (const auto& row : d.rows) {
        w.u8(std::uint8_t(int(row.kind)));
        w.varint(std::uint64_t(row.values.size()));
        for (const QVariant& v : row.values)
            writeValue(w, v);
        w.varint(std::uint64_t(row.originals.size()));
        for (const QVariant& v : row.originals)
            writeValue(w, v);
    }
    return out;
}

orv::data::Delta decodeDelta(const QByteArray& bytes, qint64 maxElements, ElementLease* lease)
{
    ByteReader r(bytes);
    r.setElementBudget(maxElements);
    r.setElementLease(lease);
    if (r.u32() != DeltaMagic)
        throw WireFormatError("not a change log");
    orv::data::Delta d;
    d.tableName = r.text();
    const qsizetype fields = r.count();
    for (qsizetype i = 0; i < fields; ++i) {
        orv::data::DeltaField f;
        f.name = r.text();
        f.type = readFieldType(r);
        const std::uint8_t flags = r.u8();
        f.inUpdate = flags & 1;
        f.inWhere = flags & 2;
        f.inKey = flags & 4;
        d.fields.append(f);
    }
    const qsizetype rows = r.count();
    for (qsizetype i = 0; i < rows; ++i) {
        orv::data::DeltaRow row;
        const std::uint8_t kind = r.u8();
        if (kind < 1 || kind > 3)
            throw WireFormatError("unknown change kind");
        row.kind = orv::data::DeltaRow::Kind(kind);
        const qsizetype nv = r.count();
        if (nv != 0 && nv != fields)
            throw WireFormatError("changed row does not match its fields");
        for (qsizetype c = 0; c < nv; ++c)
            row.values.append(readValue(r));
        const qsizetype no = r.count();
        if (no != 0 && no != fields)
            throw WireFormatError("original row does not match its fields");
        for (qsizetype c = 0; c < no; ++c)
            row.originals.append(readValue(r));
        d.rows.append(std::move(row));
    }
    if (!r.atEnd())
        throw WireFormatError("trailing bytes after a change log");
    return d;
}

}  // namespace orv::mw

#include "platform/middleware/RowSetCodec.h"

#include "platform/middleware/WireValue.h"

#include <limits>

namespace orv::mw {
namespace {

constexpr std::uint32_t RowSetMagic = 0x3153524f;  // "ORS1"
constexpr std::uint32_t DeltaMagic = 0x314c444f;   // "ODL1"

orv::data::FieldType readFieldType(ByteReader& r)
{
    const std::uint64_t ordinal = r.varint();
    if (!orv::data::isKnownFieldType(int(ordinal)) || ordinal > 255)
        throw WireFormatError("unknown field type ordinal");
    return orv::data::FieldType(int(ordinal));
}

}  // namespace

QByteArray encodeRowSet(const orv::data::RowSet& rs)
{
    QByteArray out;
    const qsizetype columns = rs.fields.size();
    out.reserve(64 + columns * 32 + qsizetype(rs.rows.size()) * columns * 6);
    ByteWriter w(out);
    w.u32(RowSetMagic);
    w.varint(std::uint64_t(columns));
    for (const auto& f : rs.fields) {
        w.text(f.name);
        w.varint(std::uint64_t(int(f.type)));
        w.varint(std::uint64_t(qMax(0, f.size)));
        w.u8(f.required ? 1 : 0);
        w.text(f.originTable);
        w.text(f.originColumn);
    }
    w.varint(std::uint64_t(rs.rows.size()));
    for (const auto& row : rs.rows) {
        if (row.size() != columns)
            throw WireFormatError("a row does not match its field definitions");
        for (const QVariant& v : row)
            writeValue(w, v);
    }
    return out;
}

orv::data::RowSet decodeRowSet(const QByteArray& bytes)
{
    ByteReader r(bytes);
    if (r.u32() != RowSetMagic)
        throw WireFormatError("not a row set");
    orv::data::RowSet rs;
    const qsizetype columns = r.count();
    rs.fields.reserve(columns);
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
        rs.fields.append(f);
    }
    const qsizetype rows = r.count();
    if (columns == 0 && rows > 0)
        throw WireFormatError("rows without fields");
    rs.rows.reserve(size_t(rows));
    for (qsizetype i = 0; i < rows; ++i) {
        QVector<QVariant> row;
        row.reserve(columns);
        for (qsizetype c = 0; c < columns; ++c)
            row.append(readValue(r));
        rs.rows.push_back(std::move(row));
    }
    if (!r.atEnd())
        throw WireFormatError("trailing bytes after a row set");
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

orv::data::Delta decodeDelta(const QByteArray& bytes)
{
    ByteReader r(bytes);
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

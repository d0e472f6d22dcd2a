#pragma once

#include "core/server/PgConnection.h"
#include "core/server/QueryParams.h"

#include "platform/data/FieldType.h"
#include "platform/data/RowSet.h"

#include <QHash>
#include <QReadWriteLock>

#include <vector>

namespace orv::server {

/// libpq type OIDs used here.
namespace oid {
constexpr Oid Bool = 16, Bytea = 17, Char = 18, Name = 19, Int8 = 20, Int2 = 21, Int4 = 23,
              Text = 25, Oid_ = 26, Float4 = 700, Float8 = 701, Bpchar = 1042, Varchar = 1043,
              Date = 1082, Time = 1083, Timestamp = 1114, TimestampTz = 1184, Numeric = 1700,
              Uuid = 2950, Unknown = 0;
}

/// The field type a result column of type `typeOid` gets.
orv::data::FieldType fieldTypeOf(Oid typeOid);

/// Adds one value to `out` as a typed libpq parameter: the data type names the PostgreSQL
/// type (text kinds go untyped so the database infers them from their use); with no data
/// type the value's own type decides. A text the database would not store as sent (a NUL,
/// invalid UTF-8) is refused with an orv::mw::MwError naming it `what` `name` (StorableText).
void bindValue(BoundParams& out, const QVariant& value, orv::data::FieldType type, const char* what, QStringView name);
/// Binds every parameter in order ($1 = the first).
BoundParams bindParams(const QueryParams& params);

/// Base-table facts of result columns (name, NOT NULL), looked up once per table in the
/// database catalog and kept. Thread-safe; shared by all connections of one database.
/// Temporary tables (a report's, gone when its transaction ends, under a new identifier the
/// next time) and tables no longer there are neither described nor kept.
class ColumnCatalog {
public:
    struct Column {
        QString table;
        QString column;
        bool notNull = false;
        bool known = false;   ///< false: a temporary or vanished table, nothing to say
    };
    /// Facts of column `attnum` of table `tableOid`, read through `conn` when not yet known.
    Column lookup(PgConnection& conn, Oid tableOid, int attnum);

private:
    QReadWriteLock m_lock;
    QHash<Oid, QHash<int, Column>> m_tables;
};

/// The whole result of a query as a row set: field definitions (with origin table and
/// column and the NOT NULL flag from `catalog`) and every row converted by its type.
orv::data::RowSet toRowSet(PgConnection& conn, const PgResult& result, ColumnCatalog& catalog);

/// The same row set already in its wire form (RowSetCodec), written straight from the
/// result's text without building values first: what a reply element carries.
QByteArray encodeResult(PgConnection& conn, const PgResult& result, ColumnCatalog& catalog);
/// The same into `out`, whose allocation is reused when large enough and not shared.
void encodeResultInto(PgConnection& conn, const PgResult& result, ColumnCatalog& catalog, QByteArray& out);

/// How a column's text becomes its wire value.
enum class CellConv;

/// Encodes results of one statement (the fetches of its cursor) as encodeResult does, with
/// the field definitions made once from the first: the later ones ask the catalog nothing,
/// so the connection may meanwhile run the next fetch.
class ResultEncoder {
public:
    ResultEncoder(PgConnection& conn, const PgResult& first, ColumnCatalog& catalog);
    /// Throws DbError when `result` has other columns than the first.
    void encode(const PgResult& result, QByteArray& out) const;

private:
    std::vector<CellConv> m_convs;
    QVector<orv::data::FieldDef> m_fields;
};

}  // namespace orv::server

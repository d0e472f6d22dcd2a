#include "platform/data/VirtualQuery.h"

#include "platform/data/Currency.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/FieldValue.h"
#include "platform/data/SelectColumns.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QStringEncoder>
#include <QTime>

#include <sqlite3.h>

#include <limits>
#include <string>
#include <vector>

namespace orv::data {

namespace {

const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
const QString TimeFormat = QStringLiteral("HH:mm:ss.zzz");

/// The declared column type of a field: its affinity keeps the stored kind (text stays text,
/// a scaled decimal an integer) and the name tells a read-back column its field type.
const char* declaredType(FieldType t)
{
    if (isTextType(t)) return "TEXT";
    if (isDecimalType(t)) return "DECIMAL_INT";
    if (isIntegerType(t)) return "INTEGER";
    switch (t) {
    case FieldType::Boolean: return "BOOLEAN_INT";
    case FieldType::Float: return "REAL";
    case FieldType::Date: return "DATE_TEXT";
    case FieldType::Time: return "TIME_TEXT";
    case FieldType::DateTime:
    case FieldType::TimeStamp: return "DATETIME_TEXT";
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Graphic: return "BLOB";
    default: return "";
    }
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

/// Binds a held value (see RowSet) the way the tables store it.
int bindValue(sqlite3_stmt* st, int index, const QVariant& v)
{
    if (value::isNull(v))
        return sqlite3_bind_null(st, index);
    if (v.metaType() == QMetaType::fromType<Currency>())
        return sqlite3_bind_int64(st, index, v.value<Currency>().scaled());
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, index, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return sqlite3_bind_double(st, index, v.toDouble());
        return sqlite3_bind_int64(st, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(st, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(st, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        return bindValue(st, index, v.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        return bindValue(st, index, v.toTime().toString(TimeFormat));
    case QMetaType::QDateTime:
        return bindValue(st, index, v.toDateTime().toString(DateTimeFormat));
    default: {
        const QByteArray u = v.toString().toUtf8();
        return sqlite3_bind_text64(st, index, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

/// Binds a source's cells for the copy: texts and dates go in as UTF-8 from a buffer of each
/// column that lives until the next row, so a cell costs no allocation; the rest as bindValue.
class CellBinder {
public:
    explicit CellBinder(int columns) : m_buffers(std::size_t(columns)) {}

    int bind(sqlite3_stmt* st, int column, const QVariant& v)
    {
        // The kinds a fetched row holds most, read in place.
        const QMetaType type = v.metaType();
        if (type == m_currency)
            return sqlite3_bind_int64(st, column + 1, static_cast<const Currency*>(v.constData())->scaled());
        switch (type.id()) {
        case QMetaType::UnknownType:
            return sqlite3_bind_null(st, column + 1);
        case QMetaType::Int:
            return sqlite3_bind_int64(st, column + 1, *static_cast<const int*>(v.constData()));
        case QMetaType::LongLong:
            return sqlite3_bind_int64(st, column + 1, *static_cast<const qlonglong*>(v.constData()));
        default:
            break;
        }
        if (value::isNull(v))
            return sqlite3_bind_null(st, column + 1);
        switch (type.id()) {
        case QMetaType::QString:
            return bindText(st, column, *static_cast<const QString*>(v.constData()));
        case QMetaType::QDate: {
            const QDate d = *static_cast<const QDate*>(v.constData());
            if (!d.isValid() || d.year() < 0 || d.year() > 9999)
                break;  // Qt's own ISO text (or its empty one) for what four digits cannot hold
            std::string& b = m_buffers[std::size_t(column)];
            const int y = d.year(), m = d.month(), day = d.day();
            const char text[10] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                                   char('0' + y % 10), '-', char('0' + m / 10), char('0' + m % 10), '-',
                                   char('0' + day / 10), char('0' + day % 10)};
            b.assign(text, 10);
            return sqlite3_bind_text64(st, column + 1, b.data(), 10, SQLITE_STATIC, SQLITE_UTF8);
        }
        default:
            break;
        }
        return bindValue(st, column + 1, v);
    }

private:
    int bindText(sqlite3_stmt* st, int column, const QString& text)
    {
        std::string& b = m_buffers[std::size_t(column)];
        b.resize(std::size_t(text.size()) * 3);  // the most UTF-8 a UTF-16 unit becomes
        char* end = m_utf8.appendToBuffer(b.data(), text);
        return sqlite3_bind_text64(st, column + 1, b.data(), sqlite3_uint64(end - b.data()), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }

    std::vector<std::string> m_buffers;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    const QMetaType m_currency = QMetaType::fromType<Currency>();
};

QString columnText(sqlite3_stmt* st, int c)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return QString::fromUtf8(text, sqlite3_column_bytes(st, c));
}

}  // namespace

/// The in-memory database and the copies of the sources in it, which the queries of one run
/// may share: a source read by two of them is copied once.
struct VirtualQuery::Database : DatasetListener {
    struct Source {
        Dataset* dataset = nullptr;
        QString table;
        QStringList indexFields;
        bool loaded = false;
        quint64 version = 0;  ///< the source's dataVersion() when it was copied
        /// A query of this database: its runs write its rows into the table themselves, so a
        /// reader finds them there; copied only when no run has written them yet, or while a
        /// filter hides some of them.
        bool kept = false;
        bool copied = false;  ///< the table holds a copy of its visible rows, not its run's
        bool stale() const
        {
            if (kept && !copied)
                return !loaded || dataset->isFiltered();
            return !loaded || version != dataset->dataVersion();
        }
    };

    explicit Database(const QString& owner)
    {
        // SQLite's memory statistics take a lock of the whole process on every allocation, and
        // nothing here reads them. Set before the first database of the process opens (later,
        // SQLite refuses it and keeps them).
        static const int statistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        Q_UNUSED(statistics);
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX,
                            nullptr)
            != SQLITE_OK) {
            const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
            sqlite3_close(db);
            db = nullptr;
            throw DataError(QStringLiteral("%1: cannot open the in-memory database: %2").arg(owner, why));
        }
        // Neither the C call nor the SQL function may load an extension.
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_enable_load_extension(db, 0);
        // The database is in memory: so are the sorts that outgrow the page cache.
        try {
            exec(QStringLiteral("PRAGMA temp_store = MEMORY"), owner);
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }
    ~Database() override
    {
        for (Source& s : sources)
            s.dataset->removeListener(this);
        sqlite3_close_v2(db);  // the queries' statements are finalized before
    }

    // Whether a copy is current is read from the source's dataVersion(), which also grows while
    // its controls are disabled; the events only free copies early.
    void datasetEvent(Dataset& dataset, DataEvent event, Field*) override
    {
        if (event != DataEvent::Destroyed && event != DataEvent::ActiveChanged)
            return;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (sources[i].dataset != &dataset)
                continue;
            if (event == DataEvent::Destroyed) {
                dropTable(sources[i]);
                sources.erase(sources.begin() + std::ptrdiff_t(i));
            } else if (!dataset.isActive()) {
                dropTable(sources[i]);  // a closed source's rows are not held twice
            }
            return;
        }
    }

    [[noreturn]] static void fail(const QString& who, const QString& what)
    {
        throw DataError(QStringLiteral("%1: %2").arg(who, what));
    }
    [[noreturn]] void failSqlite(const QString& who) const { fail(who, QString::fromUtf8(sqlite3_errmsg(db))); }

    void exec(const QString& sql, const QString& who) const
    {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString why = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
            sqlite3_free(error);
            fail(who, why);
        }
    }

    // No statement is running between two runs (each is reset after its rows), so a table
    // drops under the prepared ones, which prepare again on their next step.
    void dropTable(Source& s)
    {
        s.loaded = false;
        char* error = nullptr;
        sqlite3_exec(db, ("DROP TABLE IF EXISTS " + quoted(s.table)).toUtf8().constData(), nullptr, nullptr, &error);
        sqlite3_free(error);  // dropping what may not be there fails nowhere that matters
    }

    /// Copied decimals enter as scaled integers; a kept table's as the statement computed
    /// them (no affinity), an inexact one left REAL.
    enum class Decimals { Scaled, AsComputed };

    void createTable(const Source& s, const QVector<FieldDef>& fields, const QString& who,
                     Decimals decimals = Decimals::Scaled) const
    {
        QStringList columns;
        for (const FieldDef& f : fields)
            columns << quoted(f.name) + QLatin1Char(' ') +
                           QLatin1String(decimals == Decimals::AsComputed && isDecimalType(f.type) ? "DECIMAL_BLOB"
                                                                                               : declaredType(f.type));
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(s.table), columns.join(QStringLiteral(", "))), who);
    }

    void createIndexes(const Source& s, const QString& who) const
    {
        for (const QString& field : s.indexFields)
            exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                     .arg(quoted(s.table + QStringLiteral("_") + field), quoted(s.table), quoted(field)), who);
    }

    /// Copies a stale source's visible rows into its table, whole or not at all.
    void load(Source& s, const QString& who)
    {
        if (!s.stale())
            return;
        Dataset& ds = *s.dataset;
        dropTable(s);
        ++copies;
        if (ds.fieldCount() == 0) {  // never opened: no table, so a statement reading it says so
            s.loaded = true;
            s.copied = true;
            s.version = ds.dataVersion();
            return;
        }
        QVector<FieldDef> defs(ds.fieldCount());
        for (int f = 0; f < ds.fieldCount(); ++f) {
            defs[f].name = ds.field(f)->name();
            defs[f].type = ds.field(f)->type();
        }
        createTable(s, defs, who);
        exec(QStringLiteral("BEGIN"), who);
        try {
            if (ds.isActive()) {
                QStringList marks;
                for (int f = 0; f < ds.fieldCount(); ++f)
                    marks << QStringLiteral("?");
                const QByteArray insert =
                    QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(s.table), marks.join(QLatin1Char(','))).toUtf8();
                sqlite3_stmt* st = nullptr;
                if (sqlite3_prepare_v2(db, insert.constData(), int(insert.size()), &st, nullptr) != SQLITE_OK)
                    failSqlite(who);
                struct Finalize { sqlite3_stmt* st; ~Finalize() { sqlite3_finalize(st); } } guard{st};
                const int fields = ds.fieldCount();
                CellBinder cells(fields);
                const QVariant null;
                for (int r = 0; r < ds.rowCount(); ++r) {
                    const QVector<QVariant>& values = ds.rowValues(r);
                    for (int f = 0; f < fields; ++f)
                        if (cells.bind(st, f, f < values.size() ? values[f] : null) != SQLITE_OK)
                            failSqlite(who);
                    if (sqlite3_step(st) != SQLITE_DONE)
                        failSqlite(who);
                    sqlite3_reset(st);
                }
            }
            createIndexes(s, who);
            exec(QStringLiteral("COMMIT"), who);
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            dropTable(s);
            throw;
        }
        s.loaded = true;
        s.copied = true;
        s.version = ds.dataVersion();
    }

    Source* keptSourceOf(const Dataset* query)
    {
        for (Source& s : sources)
            if (s.kept && s.dataset == query)
                return &s;
        return nullptr;
    }

    const Source* sourceOfTable(const QString& table) const
    {
        for (const Source& s : sources)
            if (s.table.compare(table, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }

    sqlite3* db = nullptr;
    std::vector<Source> sources;
    quint64 copies = 0;  ///< grows with every copy made, so a query knows its sources changed
};

/// One query's statement over a database, its own or shared.
struct VirtualQuery::Engine {
    using Source = Database::Source;

    Engine(VirtualQuery& owner, std::shared_ptr<Database> data) : owner(owner), data(std::move(data)), db(this->data->db) {}
    ~Engine() { finalize(); }

    [[noreturn]] void fail(const QString& what) const { Database::fail(owner.objectName(), what); }
    [[noreturn]] void failSqlite() const { data->failSqlite(owner.objectName()); }

    void finalize()
    {
        sqlite3_finalize(statement);
        statement = nullptr;
        preparedSql.clear();
    }

    const Source* sourceOfTable(const QString& table) const { return data->sourceOfTable(table); }

    /// The field type of result column `c`, Unknown when only its values can tell.
    FieldDef columnDef(int c, const QSet<QString>& decimals) const
    {
        FieldDef def;
        def.name = QString::fromUtf8(sqlite3_column_name(statement, c));
        if (const Field* own = owner.findField(def.name); own && own->isDeclared() && own->type() != FieldType::Unknown) {
            def.type = own->type();
            def.size = own->size();
            return def;
        }
        const char* table = sqlite3_column_table_name(statement, c);
        const char* column = sqlite3_column_origin_name(statement, c);
        if (table && column) {
            if (const Source* s = sourceOfTable(QString::fromUtf8(table)))
                if (const Field* f = s->dataset->findField(QString::fromUtf8(column))) {
                    def.type = f->type();
                    def.size = f->size();
                    return def;
                }
        }
        if (decimals.contains(def.name.toUpper()))
            def.type = FieldType::Currency;
        return def;
    }

    /// A cell of column `c`; a text equal to the one `last` holds (the column's text of the row
    /// before) shares its string, as an account's code does on each of its assets' rows.
    static QVariant read(sqlite3_stmt* st, int c, const FieldDef& def, const QString& who, QString& last)
    {
        const int kind = sqlite3_column_type(st, c);
        if (kind == SQLITE_NULL)
            return {};
        const FieldType t = def.type;
        if (isDecimalType(t)) {
            if (kind != SQLITE_INTEGER)
                Database::fail(who, QStringLiteral("the amount %1 is out of the exact range (a sum or difference past "
                                                   "64 bits, or an inexact function)").arg(def.name));
            return QVariant::fromValue(Currency::fromScaled(sqlite3_column_int64(st, c)));
        }
        if (t == FieldType::Unknown) {
            switch (kind) {
            case SQLITE_INTEGER: return QVariant::fromValue<qint64>(sqlite3_column_int64(st, c));
            case SQLITE_FLOAT: return sqlite3_column_double(st, c);
            case SQLITE_BLOB: break;
            default: return columnText(st, c);
            }
        }
        if (isTextType(t)) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            const QUtf8StringView utf8(text, sqlite3_column_bytes(st, c));
            if (last.isNull() || !QAnyStringView::equal(utf8, last))
                last = utf8.toString();
            return last;
        }
        if (isIntegerType(t)) {
            const qint64 v = sqlite3_column_int64(st, c);
            const bool wide = t == FieldType::LargeInt || t == FieldType::AutoInc;
            return wide ? QVariant::fromValue<qint64>(v) : QVariant(int(v));
        }
        switch (t) {
        case FieldType::Boolean: return sqlite3_column_int64(st, c) != 0;
        case FieldType::Float: return sqlite3_column_double(st, c);
        case FieldType::Date: return QDate::fromString(columnText(st, c), Qt::ISODate);
        case FieldType::Time: return QTime::fromString(columnText(st, c), TimeFormat);
        case FieldType::DateTime:
        case FieldType::TimeStamp: return QDateTime::fromString(columnText(st, c), DateTimeFormat);
        default: break;
        }
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
        return QByteArray(bytes, sqlite3_column_bytes(st, c));
    }

    /// The statement's rows; with `keep`, when a query of its database reads this one, the
    /// statement runs into this query's table there and its rows are read back from it.
    RowSet run(const QString& sql, const Params& params, bool keep = false)
    {
        for (Source& s : data->sources)
            if (s.dataset != &owner)  // its own kept table is written below, never read
                data->load(s, owner.objectName());
        bool loaded = seenCopies != data->copies;
        seenCopies = data->copies;
        if (!statement || preparedSql != sql) {
            finalize();
            statement = prepare(sql);
            preparedSql = sql;
            loaded = true;
        }
        if (loaded) {
            QSet<QString> decimalNames;
            for (const Source& s : data->sources)
                for (int f = 0; f < s.dataset->fieldCount(); ++f)
                    if (isDecimalType(s.dataset->field(f)->type()))
                        decimalNames.insert(s.dataset->field(f)->name().toUpper());
            decimalColumns = sql::decimalSelectColumns(sql, decimalNames);
        }
        sqlite3_reset(statement);
        bindParams(statement, params);

        RowSet out;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c)
            out.fields.append(columnDef(c, decimalColumns));
        sqlite3_stmt* rows = statement;
        struct Finalize { sqlite3_stmt* st = nullptr; ~Finalize() { sqlite3_finalize(st); } } readBack;
        if (Source* kept = keep ? data->keptSourceOf(&owner) : nullptr) {
            writeKeptTable(*kept, out.fields, sql, params);
            readBack.st = prepare(QStringLiteral("SELECT * FROM %1 ORDER BY _rowid_").arg(quoted(kept->table)));
            rows = readBack.st;
        }
        int rc = SQLITE_ROW;
        const FieldDef* defs = out.fields.constData();
        std::vector<QString> lastTexts(static_cast<std::size_t>(columns));
        try {
            while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
                QVector<QVariant> row(columns);
                QVariant* cells = row.data();
                for (int c = 0; c < columns; ++c)
                    cells[c] = read(rows, c, defs[c], owner.objectName(), lastTexts[std::size_t(c)]);
                out.rows.push_back(std::move(row));
            }
            if (rc != SQLITE_DONE)
                failSqlite();
        } catch (...) {
            sqlite3_reset(rows);
            throw;
        }
        sqlite3_reset(rows);
        settleUntypedColumns(out);
        return out;
    }

    sqlite3_stmt* prepare(const QString& sql) const
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(st);
            fail(why);
        }
        return st;
    }

    void bindParams(sqlite3_stmt* st, const Params& params) const
    {
        sqlite3_clear_bindings(st);
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            const char* name = sqlite3_bind_parameter_name(st, i);
            const Param* p = name ? params.find(QString::fromUtf8(name + 1)) : nullptr;
            if (bindValue(st, i, p ? p->value() : QVariant()) != SQLITE_OK)
                failSqlite();
        }
    }

    /// Runs the statement into the query's kept table, made anew (a table drops only while no
    /// statement reads), whole or not at all: a failure drops it, so that a reader copies the
    /// query's rows instead. Its decimal columns keep the values as computed, so a figure that
    /// is not a whole scaled integer is refused when the rows are read back.
    void writeKeptTable(Source& s, const QVector<FieldDef>& fields, const QString& sql, const Params& params)
    {
        const QString& who = owner.objectName();
        s.loaded = false;
        sqlite3_stmt* insert = nullptr;
        try {
            data->exec(QStringLiteral("BEGIN"), who);
            data->exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoted(s.table), who);
            data->createTable(s, fields, who, Database::Decimals::AsComputed);
            insert = prepare(QStringLiteral("INSERT INTO ") + quoted(s.table) + QLatin1Char(' ') + sql);
            bindParams(insert, params);
            if (sqlite3_step(insert) != SQLITE_DONE)
                failSqlite();
            sqlite3_finalize(insert);
            insert = nullptr;
            data->createIndexes(s, who);
            data->exec(QStringLiteral("COMMIT"), who);
        } catch (...) {
            sqlite3_finalize(insert);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            data->dropTable(s);
            throw;
        }
        s.loaded = true;
        s.copied = false;
        ++data->copies;
    }

    /// A computed column without a type takes it from its values: integers, or numbers
    /// with a fraction (integers widened), or text; a column of nulls is text.
    static void settleUntypedColumns(RowSet& rows)
    {
        for (int c = 0; c < rows.fields.size(); ++c) {
            FieldDef& def = rows.fields[c];
            if (def.type != FieldType::Unknown)
                continue;
            bool anyInt = false, anyFloat = false, anyOther = false;
            for (const auto& r : rows.rows) {
                const QVariant& v = r[c];
                if (value::isNull(v)) continue;
                const int id = v.metaType().id();
                anyInt |= id == QMetaType::LongLong;
                anyFloat |= id == QMetaType::Double;
                anyOther |= id != QMetaType::LongLong && id != QMetaType::Double;
            }
            if (anyOther || (!anyInt && !anyFloat)) {
                def.type = FieldType::String;
                for (auto& r : rows.rows)
                    if (!value::isNull(r[c])) r[c] = r[c].toString();
            } else if (anyFloat) {
                def.type = FieldType::Float;
                for (auto& r : rows.rows)
                    if (!value::isNull(r[c])) r[c] = r[c].toDouble();
            } else {
                def.type = FieldType::LargeInt;
            }
        }
    }

    VirtualQuery& owner;
    std::shared_ptr<Database> data;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    QString preparedSql;
    QSet<QString> decimalColumns;  ///< of the prepared statement over the loaded sources
    quint64 seenCopies = 0;        ///< the database's copies when decimalColumns was read
};

VirtualQuery::VirtualQuery(const QString& objectName)
    : Dataset(objectName), m_engine(std::make_unique<Engine>(*this, std::make_shared<Database>(objectName)))
{
    setReadOnly(true);  // its rows are a statement's result; edits would reach no source
}

VirtualQuery::VirtualQuery(const QString& objectName, VirtualQuery& host)
    : Dataset(objectName), m_engine(std::make_unique<Engine>(*this, host.m_engine->data))
{
    setReadOnly(true);
}

VirtualQuery::~VirtualQuery() = default;

void VirtualQuery::setSql(const QString& text)
{
    if (text == m_sql)
        return;
    m_sql = text;
    m_params.rebuildFrom(text);
}

void VirtualQuery::addSource(Dataset& source, const QString& tableName, const QString& indexFields)
{
    if (&source == this)
        throw DataError(QStringLiteral("%1: a virtual query cannot read itself").arg(objectName()));
    const QString table = tableName.isEmpty() ? source.objectName() : tableName;
    if (table.isEmpty())
        throw DataError(QStringLiteral("%1: a source needs a table name").arg(objectName()));
    Database& data = *m_engine->data;
    for (const Engine::Source& s : data.sources)
        if (s.dataset == &source || s.table.compare(table, Qt::CaseInsensitive) == 0)
            throw DataError(QStringLiteral("%1: the source %2 is there already").arg(objectName(), table));
    QStringList index;
    for (const QString& f : indexFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        index << f.trimmed();
    const auto* query = dynamic_cast<const VirtualQuery*>(&source);
    const bool kept = query && query->m_engine->data == m_engine->data;
    data.sources.push_back({&source, table, index, false, 0, kept, false});
    source.addListener(&data);
}

void VirtualQuery::removeSource(Dataset& source)
{
    Database& data = *m_engine->data;
    auto& sources = data.sources;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i].dataset == &source) {
            source.removeListener(&data);
            data.dropTable(sources[i]);
            sources.erase(sources.begin() + std::ptrdiff_t(i));
            return;
        }
}

RowSet VirtualQuery::fetch()
{
    return m_engine->run(m_sql, m_params);
}

void VirtualQuery::doOpen()
{
    loadRows();
}

void VirtualQuery::doRefresh()
{
    loadRows();
}

void VirtualQuery::loadRows()
{
    try {
        loadRowSet(m_engine->run(m_sql, m_params, true));
    } catch (...) {
        if (Database::Source* kept = m_engine->data->keptSourceOf(this))
            m_engine->data->dropTable(*kept);  // rows the dataset did not take
        throw;
    }
}

}  // namespace orv::data

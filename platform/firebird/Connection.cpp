/*
 * Runs SQL over Firebird's object interface through one attachment, one current transaction and a
 * cache of prepared statements. Opening builds a parameter block and asks the dispatcher for the
 * attachment; query() and execute() then take a statement from the cache, start a transaction if
 * none is open, and fill the input message. Engine calls report into a Status, which is turned
 * into an FbError once the handles involved are dealt with. A handle whose closing call succeeds
 * is gone, while after a failed call it still has to be released.
 */
#include "platform/firebird/Connection.h"

#include "platform/firebird/FbApi_p.h"
#include "platform/firebird/Values_p.h"

#include <QHash>

#include <vector>

using namespace orv::fb::detail;

namespace orv::fb {

// Without a colon the index is -1, so the name counts as a path. "C:/a.fdb" has it at 1 and is
// embedded, "server:/a.fdb" at 6 and is remote, and "/data/a:b.fdb" at 7 but starts with a slash,
// so it is embedded again.
Provider providerFor(const QString& database)
{
    const int colon = database.indexOf(QLatin1Char(':'));
    if (colon < 2)
        return Provider::Embedded;
    const QString host = database.left(colon);
    return host.startsWith(QLatin1Char('/')) || host.startsWith(QLatin1Char('.')) ? Provider::Embedded : Provider::Remote;
}

struct Connection::Impl {
    Firebird::IAttachment* att = nullptr;
    Firebird::ITransaction* tra = nullptr;
    /// Prepared statements by text; a statement outlives transactions of its attachment.
    QHash<QString, Firebird::IStatement*> statements;

    ~Impl() { dropAll(); }

    void releaseStatements()
    {
        Status st;
        for (Firebird::IStatement* s : std::as_const(statements)) {
            // A successful free() also gives up the interface, so release() is called just for a
            // failed one. Clearing the status keeps that failure from being taken for the next
            // statement's.
            s->free(&st);
            if (st.failed()) {
                s->release();
                st.clear();
            }
        }
        statements.clear();
    }

    // Closes in order of dependence: statements, transaction, attachment. It runs from the
    // destructor, so engine errors are swallowed instead of thrown, and the pointers are nulled so
    // that a second call finds nothing to do.
    void dropAll()
    {
        releaseStatements();
        Status st;
        if (tra) {
            tra->rollback(&st);
            if (st.failed())
                tra->release();
            tra = nullptr;
            st.clear();
        }
        if (att) {
            att->detach(&st);
            if (st.failed())
                att->release();
            att = nullptr;
        }
    }

    // Starts the transaction on first use with the engine's default parameters. The attachment
    // must be open, which the public methods check beforehand.
    Firebird::ITransaction* transaction()
    {
        if (!tra) {
            Status st;
            tra = att->startTransaction(&st, 0, nullptr);
            st.check();
        }
        return tra;
    }

    // The cache key is the exact SQL text, so a difference in spacing prepares another statement.
    // The cache owns the result; callers must not free it or keep it past their own call.
    Firebird::IStatement* prepare(const QString& sql)
    {
        if (Firebird::IStatement* s = statements.value(sql))
            return s;
        // A new text arriving at 64 entries empties the whole cache, which invalidates pointers
        // handed out earlier.
        if (statements.size() >= 64)
            releaseStatements();
        Status st;
        const QByteArray text = sql.toUtf8();
        Firebird::IStatement* s = att->prepare(&st, transaction(), unsigned(text.size()), text.constData(), SQL_DIALECT_V6,
                                               Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        st.check();
        statements.insert(sql, s);
        return s;
    }

    /// Drops a statement whose execution failed: a changed table may have invalidated it.
    void forget(const QString& sql)
    {
        if (Firebird::IStatement* s = statements.take(sql)) {
            Status st;
            s->free(&st);
            if (st.failed())
                s->release();
        }
    }
};

namespace {

QByteArray dpbFor(const ConnectionParams& p, bool creating, int pageSize)
{
    Status st;
    Firebird::IXpbBuilder* dpb = util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    st.check();
    dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, p.charset.toUtf8().constData());
    // Tells the engine that the file name is UTF-8, which is how open() encodes it.
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    const bool remote = providerFor(p.database) == Provider::Remote;
    // Restricts the client to the one provider chosen from the name, so a bare path is not tried
    // over the network.
    dpb->insertString(&st, isc_dpb_config, remote ? "Providers=Remote" : "Providers=Engine12");
    if (creating) {
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
    }
    // Copies the bytes, because the buffer belongs to the builder and goes away with dispose().
    const QByteArray out(reinterpret_cast<const char*>(dpb->getBuffer(&st)), int(dpb->getBufferLength(&st)));
    dpb->dispose();
    st.check();
    return out;
}

// Adds the database name on a line of its own unless the engine's text already mentions it.
QString withDatabase(const QString& error, const QString& database)
{
    return error.contains(database) ? error : error + QStringLiteral("\n") + database;
}

}  // namespace

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() = default;

void Connection::attach(const ConnectionParams& params)
{
    open(params, false, 0);
}

void Connection::create(const ConnectionParams& params, int pageSize)
{
    open(params, true, pageSize);
}

void Connection::open(const ConnectionParams& params, bool create, int pageSize)
{
    // A transaction still open on the previous attachment is rolled back here, whereas detach()
    // commits it.
    d->dropAll();
    const QByteArray dpb = dpbFor(params, create, pageSize);
    const auto* dpbBytes = reinterpret_cast<const unsigned char*>(dpb.constData());
    const QByteArray path = params.database.toUtf8();
    Status st;
    Firebird::IProvider* dispatcher = master()->getDispatcher();
    d->att = create ? dispatcher->createDatabase(&st, path.constData(), unsigned(dpb.size()), dpbBytes)
                    : dispatcher->attachDatabase(&st, path.constData(), unsigned(dpb.size()), dpbBytes);
    dispatcher->release();
    if (st.failed()) {
        d->att = nullptr;
        throw FbError(withDatabase(st.text(), params.database));
    }
    // Reached on success alone, so a failed open leaves the earlier parameters in place.
    m_params = params;
}

void Connection::detach()
{
    if (!d->att)
        return;
    // If this commit throws, nothing has been closed yet: the attachment, the transaction and the
    // cached statements remain usable for a rollback.
    if (d->tra)
        commit();
    d->releaseStatements();
    Status st;
    d->att->detach(&st);
    if (st.failed()) {
        const QString text = st.text();
        d->att->release();
        d->att = nullptr;
        throw FbError(text);
    }
    d->att = nullptr;
}

bool Connection::isAttached() const
{
    return d->att != nullptr;
}

namespace {

void requireAttached(const Connection::Impl& d)
{
    if (!d.att)
        throw FbError(QStringLiteral("Database connection is not open"));
}

}  // namespace

// query() and execute() open a transaction on demand, so calling this after one of them throws
// until that transaction is committed or rolled back.
void Connection::startTransaction()
{
    requireAttached(*d);
    if (d->tra)
        throw FbError(QStringLiteral("A transaction is already active"));
    d->transaction();
}

bool Connection::inTransaction() const
{
    return d->tra != nullptr;
}

void Connection::commit()
{
    requireAttached(*d);
    if (!d->tra)
        return;
    Status st;
    d->tra->commit(&st);
    // Success consumes the handle. After a failure it is kept, so inTransaction() stays true and
    // the caller can still roll back.
    if (!st.failed())
        d->tra = nullptr;
    st.check();
}

void Connection::commitRetaining()
{
    requireAttached(*d);
    if (!d->tra)
        return;
    Status st;
    d->tra->commitRetaining(&st);
    st.check();
}

void Connection::rollback()
{
    requireAttached(*d);
    if (!d->tra)
        return;
    Status st;
    d->tra->rollback(&st);
    if (!st.failed())
        d->tra = nullptr;
    st.check();
}

// Describes the output columns first, then either executes once or walks a cursor, depending on
// the statement type. A select that finds nothing still returns its field definitions.
orv::data::RowSet Connection::query(const QString& sql, const QVariantList& params)
{
    requireAttached(*d);
    orv::data::RowSet rows;
    Firebird::IStatement* stmt = d->prepare(sql);
    // Preparing a new text has already started the transaction; for a cached statement it may be
    // started here.
    Firebird::ITransaction* tra = d->transaction();
    Status st;
    InputMessage in;
    in.fillFor(stmt, d->att, tra, params);

    Firebird::IMessageMetadata* out = stmt->getOutputMetadata(&st);
    st.check();
    const unsigned columns = out->getCount(&st);
    const unsigned type = stmt->getType(&st);
    st.check();
    // Having columns is not enough for a cursor. INSERT ... RETURNING ID has one column but is no
    // select, so it goes through execute(), which fills a single row.
    const bool cursor = columns > 0 && (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd);
    try {
        for (unsigned i = 0; i < columns; ++i)
            rows.fields.append(fieldDefOf(out, i));
        std::vector<unsigned char> row(out->getMessageLength(&st));
        st.check();
        if (!cursor) {
            stmt->execute(&st, tra, in.metadata(), in.buffer(), columns ? out : nullptr, columns ? row.data() : nullptr);
            if (st.failed()) {
                const QString text = st.text();
                d->forget(sql);
                throw FbError(text);
            }
            if (columns) {
                QVector<QVariant> values;
                values.resize(qsizetype(columns));
                for (unsigned i = 0; i < columns; ++i)
                    values[int(i)] = readValue(d->att, tra, out, i, row.data());
                rows.rows.push_back(std::move(values));
            }
            out->release();
            return rows;
        }
        Firebird::IResultSet* rs = stmt->openCursor(&st, tra, in.metadata(), in.buffer(), out, 0);
        if (st.failed()) {
            const QString text = st.text();
            // The failed statement leaves the cache, so the next call with the same text prepares
            // it afresh.
            d->forget(sql);
            throw FbError(text);
        }
        for (;;) {
            // Each fetch overwrites the same buffer, so the values are read out before the next
            // one. A result other than RESULT_OK ends the loop.
            const int rc = rs->fetchNext(&st, row.data());
            if (st.failed()) {
                const QString text = st.text();
                rs->release();
                throw FbError(text);
            }
            if (rc != Firebird::IStatus::RESULT_OK)
                break;
            QVector<QVariant> values;
                values.resize(qsizetype(columns));
            for (unsigned i = 0; i < columns; ++i)
                values[int(i)] = readValue(d->att, tra, out, i, row.data());
            rows.rows.push_back(std::move(values));
        }
        rs->close(&st);
        if (st.failed()) {
            // close() gives up the cursor when it succeeds; after a failure it is released here
            // before the error is thrown.
            rs->release();
            st.check();
        }
    } catch (...) {
        // The metadata is a counted reference held by this call, so it is released on the error
        // path as well.
        out->release();
        throw;
    }
    out->release();
    return rows;
}

// Columns produced by a RETURNING clause need a buffer to land in, but their values are discarded
// and just the count of affected records is returned.
qint64 Connection::execute(const QString& sql, const QVariantList& params)
{
    requireAttached(*d);
    Firebird::IStatement* stmt = d->prepare(sql);
    Firebird::ITransaction* tra = d->transaction();
    Status st;
    InputMessage in;
    in.fillFor(stmt, d->att, tra, params);
    Firebird::IMessageMetadata* out = stmt->getOutputMetadata(&st);
    st.check();
    std::vector<unsigned char> row(out->getMessageLength(&st));
    const unsigned columns = out->getCount(&st);
    st.check();
    stmt->execute(&st, tra, in.metadata(), in.buffer(), columns ? out : nullptr, columns ? row.data() : nullptr);
    // Released before the failure check, so both outcomes free it.
    out->release();
    if (st.failed()) {
        const QString text = st.text();
        d->forget(sql);
        throw FbError(text);
    }
    const qint64 affected = qint64(stmt->getAffectedRecords(&st));
    st.check();
    return affected;
}

// Executes straight on the attachment, bypassing the statement cache and the current transaction.
// When the statement or its commit fails, its own transaction is rolled back, or released if even
// that fails, and the first error is the one thrown.
void Connection::executeAndCommit(const QString& sql)
{
    requireAttached(*d);
    Status st;
    Firebird::ITransaction* tra = d->att->startTransaction(&st, 0, nullptr);
    st.check();
    const QByteArray text = sql.toUtf8();
    d->att->execute(&st, tra, unsigned(text.size()), text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    if (st.failed()) {
        // The text is saved first, because the status is cleared and reused for the rollback.
        const QString error = st.text();
        st.clear();
        tra->rollback(&st);
        if (st.failed())
            tra->release();
        throw FbError(error);
    }
    tra->commit(&st);
    if (st.failed()) {
        const QString error = st.text();
        st.clear();
        tra->rollback(&st);
        if (st.failed())
            tra->release();
        throw FbError(error);
    }
    // Metadata may have changed under the prepared statements.
    d->releaseStatements();
}

}  // namespace orv::fb

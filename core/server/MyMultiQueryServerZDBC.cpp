/*
 * Turns one client call into a batch: it checks the arguments, parses every statement with its
 * parameter block, then leases a connection bound to the caller and runs the batch as one
 * transaction. Results are matched by position, so batch, flags and reply share one index. The
 * encoding buffers outlive the call and have no lock, so calls on one instance must not overlap.
 */
#include "core/server/MyMultiQueryServerZDBC.h"

#include "core/server/SqlRunner.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <QElapsedTimer>

using orv::mw::MwError;

QVariant TZkMultiQueryServerZDBC::DoGetMultiQueryData(const QVariantList& args, const orv::server::SessionUser& who,
                                                      orv::mw::CancelSignal* cancel)
{
    if (!ConnectionPool || !Context || !Catalog || !Trace)
        throw MwError(orv::mw::Failed, QStringLiteral("Connection pool not specified."));
    if (args.isEmpty() || !orv::mw::isArray(args[0]))
        throw MwError(orv::mw::BadRequest, QStringLiteral("MULTI_QUERYZDBC expects an array of statements"));
    const QVariantList statements = args[0].toList();
    if (statements.isEmpty())
        throw MwError(orv::mw::BadRequest, QStringLiteral("MULTI_QUERYZDBC received no statements"));
    const QVariantList blocks = args.size() > 1 && orv::mw::isArray(args[1]) ? args[1].toList() : QVariantList();
    const QVariantList flags = args.size() > 2 && orv::mw::isArray(args[2]) ? args[2].toList() : QVariantList();

    QVariantList result;
    result.reserve(statements.size());
    // Null placeholders keep the reply as long as the request: with flags [0, 1, 0] the middle
    // entry stays null.
    for (qsizetype i = 0; i < statements.size(); ++i)
        result.append(QVariant());

    // Every statement's parameters are read first; then the whole transaction goes to the
    // database in one round trip.
    std::vector<orv::server::PgConnection::Statement> batch;
    std::vector<int> flagOf;
    batch.reserve(size_t(statements.size()));
    for (qsizetype i = 0; i < statements.size(); ++i) {
        m_statement = statements[i].toString();
        // Short arrays are accepted: a missing block becomes a null value and a missing flag 0, so
        // flags [1] for three statements give 1, 0, 0.
        m_block = i < blocks.size() ? blocks[i] : QVariant();
        orv::server::ClientStatement statement(m_statement);
        orv::server::ParseParamBlock(statement.params(), m_block);
        batch.push_back({statement.positionalSql(), orv::server::bindParams(statement.params())});
        flagOf.push_back(i < flags.size() ? flags[i].toInt() : 0);
    }
    m_statement.clear();
    m_block = QVariant();

    // Leased only after all parsing, so a statement that fails to parse never occupies a
    // connection.
    orv::server::PgLease conn = Context->lendTo(who, cancel);
    QElapsedTimer timer;
    timer.start();
    const std::vector<orv::server::PgResult> results = conn.runTransaction(batch);
    const qint64 elapsedUs = timer.nsecsElapsed() / 1000;
    // Each statement is traced with the whole transaction's time, as the batch is timed once.
    for (const QVariant& text : statements)
        Trace->statement(orv::mw::query::MultiQuery, text.toString(), elapsedUs);
    if (m_results.size() < results.size())
        m_results.resize(results.size());
    for (size_t i = 0; i < results.size(); ++i)
        if (flagOf[i] == 0) {
            orv::server::encodeResultInto(*conn, results[i], *Catalog, m_results[i]);
            // QByteArray is implicitly shared, so the reply takes the data without copying it.
            result[qsizetype(i)] = m_results[i];
            if (m_results[i].capacity() > 1024 * 1024)
                m_results[i] = QByteArray();   // the reply holds it; not worth keeping after
        }
    m_statement.clear();
    m_block = QVariant();
    return result;
}

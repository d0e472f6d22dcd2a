/*
 * Writes the change logs of a request, trying the cheapest way first. runAsOneRoundTrip builds all
 * inserts from the kept tables and sends them as one transaction. If it declines, run reads the
 * tables from the catalog and applies the plans one by one on an application connection. If a plan
 * proves to be guarded, that transaction is dropped before any write and the work starts over on
 * an owner connection, switching roles between plans.
 */
#include "core/server/ResolveRequest.h"

#include "core/server/ChangeLogPlan.h"
#include "core/server/DeltaResolver.h"
#include "core/server/PgTypes.h"
#include "core/server/UserAdminService.h"
#include "platform/middleware/MwError.h"

#include <QElapsedTimer>

#include <optional>
#include <vector>

namespace orv::server {
namespace {

constexpr const char* SchemaChanged = "OV001";   // raised by orv_require_schema_version
constexpr const char* UndefinedTable = "42P01";
constexpr const char* UndefinedColumn = "42703";

/// Reads every log's table from the catalog and keeps it for later saves.
std::vector<ChangeLogPlan> planAll(PgConnection& conn, const QVector<orv::data::Delta>& deltas, ChangeLogTables& tables)
{
    std::vector<ChangeLogPlan> plans;
    plans.reserve(size_t(deltas.size()));
    for (const auto& delta : deltas) {
        ChangeLogPlan::requireNames(delta);
        ChangeLogTable table = ChangeLogTable::read(conn, delta.tableName);
        // Kept for the next request, which may then take the single round trip without reading the
        // catalog.
        tables.keep(delta.tableName, table);
        plans.push_back(ChangeLogPlan::read(table, delta));
    }
    return plans;
}

bool guarded(const ChangeLogPlan& plan)
{
    return UserWriteRules::guardedTable(plan) != UserWriteRules::Table::None;
}

}  // namespace

std::optional<qint64> ResolveRequest::runAsOneRoundTrip(const QVector<orv::data::Delta>& deltas)
{
    // The tables as kept, all read at one migration count that the transaction checks first.
    std::vector<PgConnection::Statement> statements(1);
    // Both lists start with an entry for the version check. Its statement is filled in after the
    // loop, when the version is known.
    std::vector<qint64> rows{0};
    int version = -1;
    for (const auto& delta : deltas) {
        const auto table = m_context.changeLogTables.find(delta.tableName);
        // A version of -1 means no table has been seen yet. One check covers the whole request, so
        // tables kept at versions 7 and 8 cannot go together.
        if (!table || !table->insertsEveryRow || (version >= 0 && table->schemaVersion != version))
            return std::nullopt;
        version = table->schemaVersion;
        std::optional<ChangeLogPlan> plan;
        try {
            plan = ChangeLogPlan::read(*table, delta);
        } catch (const orv::mw::MwError&) {
            return std::nullopt;   // perhaps a column added since: the catalog says
        }
        if (guarded(*plan) || !DeltaResolver::insertStatements(*plan, statements, rows))
            return std::nullopt;
    }
    // One statement means the check alone, with nothing to insert, as for an empty request. The
    // check also counts towards the run limit.
    if (statements.size() < 2 || statements.size() > DeltaResolver::maxRun())
        return std::nullopt;
    statements.front().sql = "SELECT orv_require_schema_version($1)";
    statements.front().params.add(QByteArray::number(version), oid::Int4);

    PgLease conn = m_context.lendTo(m_who, m_cancel);
    QElapsedTimer timer;
    timer.start();
    std::vector<PgResult> results;
    try {
        results = conn.runTransaction(statements);
    } catch (const DbError& e) {
        // What was kept no longer matches the catalog: nothing was written, so read it again.
        if (e.sqlState() == SchemaChanged || e.sqlState() == UndefinedTable || e.sqlState() == UndefinedColumn) {
            m_context.changeLogTables.clear();
            return std::nullopt;
        }
        throw;
    }
    // The trace shows the start of the first insert, at index 1, and leaves the version check out
    // of the count.
    m_context.trace.statement(QStringLiteral("RESOLVE"),
                              QString::fromUtf8(statements[1].sql.left(400)) +
                                  QStringLiteral(" (%1 statements)").arg(statements.size() - 1),
                              timer.nsecsElapsed() / 1000);
    qint64 written = 0;
    // Result 0 belongs to the version check and must not count as a written row.
    for (size_t i = 1; i < results.size(); ++i)
        written += results[i].affectedRows();
    return written;
}

qint64 ResolveRequest::run(const QVector<orv::data::Delta>& deltas)
{
    // An empty result means nothing was written, so the work below can start from the beginning
    // without storing a row twice.
    if (const std::optional<qint64> written = runAsOneRoundTrip(deltas))
        return *written;
    PgLease conn = m_context.lendTo(m_who, m_cancel);
    conn.begin();
    std::vector<ChangeLogPlan> plans = planAll(*conn, deltas, m_context.changeLogTables);
    bool anyGuarded = false;
    for (const auto& plan : plans)
        anyGuarded = anyGuarded || guarded(plan);

    DeltaResolver resolver(*conn, m_context.trace);
    qint64 written = 0;
    // Roles need no switching here, and the plans are applied in the order of the request's logs.
    if (!anyGuarded) {
        for (const auto& plan : plans)
            written += resolver.apply(plan);
        // The last point where a cancel can still stop the request: once committed, the rows stay.
        conn.throwIfCancelled();
        conn->commitClientWork();
        return written;
    }

    // The owner's connection: the logs are read again there, so that the rules check and the
    // writes share one reading, one connection and one transaction.
    conn->rollbackQuietly();
    conn = m_context.lendOwnerTo(m_who, m_cancel);
    conn.begin();
    plans = planAll(*conn, deltas, m_context.changeLogTables);
    // Every plan is checked before the first write, so a refused log stops the request before the
    // others are applied.
    for (const auto& plan : plans)
        UserWriteRules::check(*conn, m_who, plan);
    DeltaResolver ownerResolver(*conn, m_context.trace);
    const QByteArray asApplication = "SET LOCAL ROLE " + m_context.quotedAppRole;
    // The connection starts in the owner role, and the role changes only where neighbouring plans
    // differ. For guarded, plain, plain, guarded that makes two switches: before the second plan
    // and before the fourth.
    bool asOwner = true;
    for (const auto& plan : plans) {
        const bool wantOwner = guarded(plan);
        if (wantOwner != asOwner) {
            conn->exec(wantOwner ? "SET LOCAL ROLE NONE" : asApplication.constData());
            asOwner = wantOwner;
        }
        written += ownerResolver.apply(plan);
    }
    conn.throwIfCancelled();
    conn->commitClientWork();
    return written;
}

}  // namespace orv::server

#include "core/server/ResolveRequest.h"

#include "core/server/ChangeLogPlan.h"
#include "core/server/DeltaResolver.h"
#include "core/server/UserAdminService.h"

#include <vector>

namespace orv::server {
namespace {

std::vector<ChangeLogPlan> planAll(PgConnection& conn, const QVector<orv::data::Delta>& deltas)
{
    std::vector<ChangeLogPlan> plans;
    plans.reserve(size_t(deltas.size()));
    for (const auto& delta : deltas)
        plans.push_back(ChangeLogPlan::read(conn, delta));
    return plans;
}

bool guarded(const ChangeLogPlan& plan)
{
    return UserWriteRules::guardedTable(plan) != UserWriteRules::Table::None;
}

}  // namespace

qint64 ResolveRequest::run(const QVector<orv::data::Delta>& deltas)
{
    PgLease conn = m_context.lendTo(m_who, m_cancel);
    conn.begin();
    std::vector<ChangeLogPlan> plans = planAll(*conn, deltas);
    bool anyGuarded = false;
    for (const auto& plan : plans)
        anyGuarded = anyGuarded || guarded(plan);

    DeltaResolver resolver(*conn, m_context.trace);
    qint64 written = 0;
    if (!anyGuarded) {
        for (const auto& plan : plans)
            written += resolver.apply(plan);
        conn.throwIfCancelled();
        conn->commit();
        return written;
    }

    // The owner's connection: the logs are read again there, so that the rules check and the
    // writes share one reading, one connection and one transaction.
    conn->rollbackQuietly();
    conn = m_context.lendOwnerTo(m_who, m_cancel);
    conn.begin();
    plans = planAll(*conn, deltas);
    for (const auto& plan : plans)
        UserWriteRules::check(*conn, m_who, plan);
    DeltaResolver ownerResolver(*conn, m_context.trace);
    const QByteArray asApplication = "SET LOCAL ROLE " + m_context.quotedAppRole;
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
    conn->commit();
    return written;
}

}  // namespace orv::server

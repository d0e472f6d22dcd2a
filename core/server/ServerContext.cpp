/*
 * Lends pooled connections whose database backend is bound to a session user. Both lending methods
 * ask the pool for a connection by binding key, bind it if needed, mark it in use, and set a hook
 * with the same binding step for reconnects. An application connection is bound through a second,
 * owner connection, while an owner connection binds itself.
 */
#include "core/server/ServerContext.h"

namespace orv::server {
namespace {

/// Runs `step` on `lease`; a connection the server dropped while it was idle in the pool is
/// made again once.
void onLiveConnection(PgLease& lease, const std::function<void(PgConnection&)>& step)
{
    try {
        // The step may run twice, so it must work from the start on a new connection.
        step(*lease);
    } catch (const DbError&) {
        if (!lease->isBroken())
            throw;
        lease->reset();
        step(*lease);
    }
}

}  // namespace

void ServerContext::bind(PgConnection& conn, PgConnection& binder, const SessionUser& who)
{
    const QByteArray key = who.bindingKey();
    if (conn.binding() == key)
        return;
    BoundParams p;
    p.add(QByteArray::number(conn.backendPid()), oid::Int4);
    if (who.unit.isEmpty())
        p.addNull(oid::Varchar);
    else
        p.add(who.unit.toUtf8(), oid::Varchar);
    p.add(QByteArray::number(who.userId), oid::Int8);
    // The old key is dropped first: if the call below throws, the connection must not pass as
    // bound to its former user.
    conn.setBinding({});
    binder.execParams("SELECT orv_bind_backend($1, $2, $3)", p);
    conn.setBinding(key);
    m_binds.fetch_add(1, std::memory_order_relaxed);
}

PgLease ServerContext::lendTo(const SessionUser& who, orv::mw::CancelSignal* cancel)
{
    PgLease lease = appPool->acquire(waitMs, who.bindingKey());
    // The user is captured by value because the hook outlives this call.
    const auto bindThrough = [this, who](PgConnection& conn) {
        // Checked before an owner connection is taken, so a matching connection costs no second
        // lease.
        if (conn.binding() == who.bindingKey())
            return;
        PgLease binder = ownerPool->acquire(waitMs);
        onLiveConnection(binder, [&](PgConnection& owner) { bind(conn, owner, who); });
    };
    bindThrough(*lease);
    lease->markInUse();
    lease.setReconnectHook(bindThrough);
    lease.cancelOn(cancel);
    return lease;
}

PgLease ServerContext::lendOwnerTo(const SessionUser& who, orv::mw::CancelSignal* cancel)
{
    PgLease lease = ownerPool->acquire(waitMs, who.bindingKey());
    const auto bindItself = [this, who](PgConnection& conn) { bind(conn, conn, who); };
    onLiveConnection(lease, bindItself);
    lease->markInUse();
    lease.setReconnectHook(bindItself);
    lease.cancelOn(cancel);
    return lease;
}

}  // namespace orv::server

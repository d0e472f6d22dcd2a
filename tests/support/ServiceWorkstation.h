#pragma once

// One workstation logged on to a running query service over TCP, as a test of the service's
// rules sees it: requests by name, the first cell of a read, and the refusal text of a call.
// Header-only; a test that includes it links orv_middleware.

#include "platform/data/RowSet.h"
#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/SimpleClient.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace testsupport {

struct ServiceWorkstation {
    /// Logs `user` of `unit` on with the password "pw"; `requestTimeoutMs` 0 keeps the
    /// client's default.
    ServiceWorkstation(quint16 port, const QString& unit, const QString& user, int requestTimeoutMs = 0)
    {
        orv::mw::ClientOptions o;
        o.port = port;
        o.masterKey = orv::mw::deriveMasterKey("vomp");
        if (requestTimeoutMs > 0)
            o.requestTimeoutMs = requestTimeoutMs;
        pool = std::make_unique<orv::mw::ClientConnectionPool>(o);
        client.setPool(pool.get());
        client.setSessionToken(call(orv::mw::query::Logon, {unit, user, "pw"}).toList().value(0).toByteArray());
    }

    QVariant call(const QString& function, const QVariantList& args)
    {
        return client.request(orv::mw::query::ServiceName, orv::mw::query::ServiceVersion, function, args);
    }
    orv::data::RowSet open(const QString& sql) { return orv::mw::decodeRowSet(call(orv::mw::query::Open, {sql, QVariant()}).toByteArray()); }
    /// The first cell of `sql`'s first row, empty without rows.
    QString scalar(const QString& sql)
    {
        const orv::data::RowSet rows = open(sql);
        return rows.rows.empty() ? QString() : rows.rows[0].value(0).toString();
    }
    qint64 execute(const QString& sql) { return call(orv::mw::query::Execute, {sql, QVariant()}).toLongLong(); }
    /// Runs `statements` as one multi-query request, `executedFirst` of them executed and the
    /// rest opened; one answer per statement.
    QVariantList multi(const QStringList& statements, int executedFirst = 0)
    {
        QVariantList blocks, flags;
        for (qsizetype i = 0; i < statements.size(); ++i) {
            blocks.append(QVariant());
            flags.append(i < executedFirst ? 1 : 0);
        }
        return call("MULTI_QUERYZDBC", {QVariant(statements), QVariant(blocks), QVariant(flags)}).toList();
    }
    /// The error text of `f`, empty when it succeeded.
    static QString refusal(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const orv::mw::MwError& e) {
            return e.message().isEmpty() ? QStringLiteral("(refused)") : e.message();
        }
        return {};
    }

    std::unique_ptr<orv::mw::ClientConnectionPool> pool;
    orv::mw::SimpleClient client;
};

}  // namespace testsupport

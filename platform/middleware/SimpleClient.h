#pragma once

#include "platform/middleware/ClientConnectionPool.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QVariant>

namespace orv::mw {

/// Calls service functions through a connection pool, with the session token of its logon.
/// Thread-safe: several threads may call through one client (each borrows a connection).
class SimpleClient {
public:
    explicit SimpleClient(ClientConnectionPool* pool = nullptr) : m_pool(pool) {}

    void setPool(ClientConnectionPool* pool) { m_pool = pool; }
    ClientConnectionPool* pool() const { return m_pool; }

    void setSessionToken(const QByteArray& token);
    QByteArray sessionToken() const;

    /// Sends one request and returns the function's value; a reply with an error code, and
    /// every transport failure, throws MwError with the server's (or the transport's) text.
    /// `waitMs` bounds the wait for a pooled connection (0 = the pool's default), `timeoutMs`
    /// the wait for the reply (0 = the pool's request time-out).
    QVariant request(const QString& service, const QString& version, const QString& function,
                     const QVariantList& args, int waitMs = 0, int timeoutMs = 0) const;

    /// A reply whose byte arrays point into `backing` (no copy of large results); keep the
    /// object alive while using `value`.
    struct SharedReply {
        QByteArray backing;
        QVariant value;
    };
    /// Like request, for replies of large byte arrays read once.
    SharedReply requestShared(const QString& service, const QString& version, const QString& function,
                              const QVariantList& args, int waitMs = 0, int timeoutMs = 0) const;

    /// Like request, for a function that may hand its result over in parts while it runs:
    /// `parts` takes them in order (only a server of this process sends any), then the
    /// function's value is returned. An exception `parts` throws stops the function.
    QVariant requestInParts(const QString& service, const QString& version, const QString& function,
                            const QVariantList& args, const ReplyParts& parts, int waitMs = 0,
                            int timeoutMs = 0) const;

private:
    QByteArray roundTrip(const QString& service, const QString& version, const QString& function,
                         const QVariantList& args, int waitMs, int timeoutMs, const ReplyParts& parts = {}) const;
    ClientConnectionPool* m_pool = nullptr;
    mutable QMutex m_mutex;
    QByteArray m_token;
};

}  // namespace orv::mw

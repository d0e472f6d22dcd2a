#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

namespace orv::mw {

/// The logged-on sessions of one server: a random token for each, with what the logon
/// recorded about it. A session unused for longer than the idle time-out is gone: the next
/// request with its token is refused as without logon. Thread-safe.
class SessionStore {
public:
    /// A new session of `account` (empty: of none); returns its token (32 random bytes), or
    /// an empty one when the account holds its most live sessions already. The store adds
    /// the attribute "session", a serial number that names the session without revealing
    /// its token.
    QByteArray open(const QVariantMap& attributes, const QString& account = {});
    /// The session's attributes, and marks it used; none when unknown or idle too long.
    std::optional<QVariantMap> find(const QByteArray& token);
    /// The account of a live session (empty: of none), and marks it used; none when the
    /// session is unknown or idle too long.
    std::optional<QString> accountOf(const QByteArray& token);
    /// The live sessions one account may hold; zero or less: any number.
    void setMaxSessionsPerAccount(int sessions);
    int maxSessionsPerAccount() const;
    void close(const QByteArray& token);
    /// Ends every session whose attributes `match`; returns how many.
    int closeWhere(const std::function<bool(const QVariantMap&)>& match);
    void clear();
    int count() const;
    /// Sessions idle longer than this end; zero or less keeps them for ever.
    void setIdleTimeout(std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        QVariantMap attributes;
        Clock::time_point lastUsed;
        QString account;
    };
    /// The live entry of `token`, marked used; null when unknown or idle too long.
    Entry* live(const QByteArray& token);
    bool expired(const Entry& e, Clock::time_point now) const;
    void dropExpired(Clock::time_point now);

    mutable QMutex m_mutex;
    QHash<QByteArray, Entry> m_sessions;
    std::chrono::milliseconds m_idle{0};
    int m_maxPerAccount = 0;
    qint64 m_serial = 0;
};

}  // namespace orv::mw

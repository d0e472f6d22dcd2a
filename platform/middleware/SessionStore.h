#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QVariantMap>

#include <optional>

namespace orv::mw {

/// The logged-on sessions of one server: a random token for each, with what the logon
/// recorded about it. Thread-safe.
class SessionStore {
public:
    /// A new session; returns its token (32 random bytes).
    QByteArray open(const QVariantMap& attributes);
    std::optional<QVariantMap> find(const QByteArray& token) const;
    void close(const QByteArray& token);
    void clear();
    int count() const;

private:
    mutable QMutex m_mutex;
    QHash<QByteArray, QVariantMap> m_sessions;
};

}  // namespace orv::mw

#pragma once

#include <QString>
#include <QVariantMap>

namespace orv::server {

/// Who a request comes from, as its session's logon recorded it.
struct SessionUser {
    QString unit;
    qint64 userId = 0;
    qint64 session = 0;   ///< the session's serial number in the session store

    static SessionUser fromSession(const QVariantMap& session)
    {
        SessionUser s;
        s.unit = session.value(QStringLiteral("unit")).toString();
        s.userId = session.value(QStringLiteral("userId")).toLongLong();
        s.session = session.value(QStringLiteral("session")).toLongLong();
        return s;
    }
    /// The tag a connection bound to this session carries.
    QByteArray bindingKey() const { return unit.toUtf8() + '\x1f' + QByteArray::number(userId); }
};

}  // namespace orv::server

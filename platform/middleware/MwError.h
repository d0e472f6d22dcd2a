#pragma once

#include <QString>
#include <QVariantMap>

#include <stdexcept>

namespace orv::mw {

/// Error codes that travel in a reply (and that the client raises locally). The numbers are
/// part of the wire protocol: never renumber.
enum ErrorCode : int {
    Ok = 0,
    Failed = 1,                  ///< the service's own failure (a database error, a bad value)
    NotLoggedOn = 2,             ///< a request that needs a session came without a valid one
    UnknownService = 3,          ///< no service of that name and version
    UnknownFunction = 4,         ///< the service has no such function
    BadRequest = 5,              ///< arguments of the wrong shape
    ConnectionFailed = 6,        ///< client side: cannot reach or talk to the server
    Timeout = 7,                 ///< client side: no reply within the request time-out
    ProtocolError = 8,           ///< client side: a frame or reply that does not decode
    NotPublished = 9,            ///< a stored procedure outside the published / allowed names
    Busy = 10,                   ///< the session or the server holds its most of something now
    LogonUnknownOrganisation = 20,  ///< logon: the organisation code is not known
    LogonUnknownUser = 21,          ///< logon: no such user in that organisation
    LogonWrongPassword = 22,        ///< logon: the password does not match
    LogonServerBusy = 23,           ///< logon: no database connection came free in time
};

/// An error of the middleware or of a remote service. `code()` is an ErrorCode or a number
/// a service defines for itself; the text is shown to the user unchanged. A database error
/// also carries its SQL state and the name of the constraint it broke (empty when none), so
/// a caller can tell a key conflict it can resolve from any other refusal.
class MwError : public std::runtime_error {
public:
    MwError(int code, const QString& message, const QVariantMap& detail = {})
        : std::runtime_error(message.toStdString()), m_code(code), m_detail(detail) {}
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }
    /// What travels beside the text in a failure reply ("sqlstate", "constraint").
    const QVariantMap& detail() const { return m_detail; }
    QString sqlState() const { return m_detail.value(QStringLiteral("sqlstate")).toString(); }
    QString constraintName() const { return m_detail.value(QStringLiteral("constraint")).toString(); }
    /// The detail as a failure reply carries it (SQL state, constraint name), and back.
    QVariant wireDetail() const
    {
        return m_detail.isEmpty() ? QVariant() : QVariant(QStringList{sqlState(), constraintName()});
    }
    static QVariantMap detailFromWire(const QVariant& value)
    {
        const QStringList parts = value.toStringList();
        if (parts.size() != 2)
            return {};
        return {{QStringLiteral("sqlstate"), parts[0]}, {QStringLiteral("constraint"), parts[1]}};
    }

private:
    int m_code;
    QVariantMap m_detail;
};

/// Raised by the decoders for bytes that do not form a valid value, row set or message.
class WireFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Well-formed bytes that would decode to more values than the reader's budget allows.
class WireLimitError : public WireFormatError {
public:
    using WireFormatError::WireFormatError;
};

/// A text whose bytes are not valid UTF-8: refused, never decoded with replacement characters
/// in place of the bytes that were sent.
class WireTextError : public WireFormatError {
public:
    using WireFormatError::WireFormatError;
};

}  // namespace orv::mw

/*
 * Opens and ends a session with the query service. logon() sends the credentials, decodes the
 * user's and the unit's row from the reply and stores the session token on the connection's
 * client, where logoff() later looks for it and clears it. Failures of the request or of decoding
 * leave logon() as a LogonError, while logoff() only logs them.
 */
#include "framework/client/MiddlewareLogon.h"

#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"

MiddlewareLogon MiddlewareLogon::logon(const QueryConnection& connection, const QString& unit, const QString& user,
                                       const QString& password)
{
    const QString connectionError = QStringLiteral("Lỗi kết nối máy chủ");
    try {
        const QVariantList reply = connection.call(orv::mw::query::Logon, {unit, user, password}).toList();
        MiddlewareLogon out;
        out.userRow = orv::mw::decodeRowSet(reply.value(1).toByteArray());
        out.unitRow = orv::mw::decodeRowSet(reply.value(2).toByteArray());
        // Set only once both rows are decoded: a reply that cannot be read leaves the client's
        // token as it was.
        connection.client->setSessionToken(reply.value(0).toByteArray());
        return out;
    } catch (const orv::mw::MwError& e) {
        switch (e.code()) {
        case orv::mw::LogonUnknownOrganisation: throw LogonError(LogonFailure::UnknownUnit, e.message());
        case orv::mw::LogonUnknownUser: throw LogonError(LogonFailure::UnknownUser, e.message());
        case orv::mw::LogonWrongPassword: throw LogonError(LogonFailure::WrongPassword, e.message());
        case orv::mw::LogonServerBusy: throw LogonError(LogonFailure::ServerBusy, e.message());
        // Any other code shows the general connection text and keeps the error's own message as
        // the detail.
        default: throw LogonError(LogonFailure::ConnectionFailed, connectionError, e.message());
        }
    } catch (const orv::mw::WireFormatError& e) {
        throw LogonError(LogonFailure::ConnectionFailed, connectionError, QString::fromUtf8(e.what()));
    }
}

void MiddlewareLogon::logoff(const QueryConnection& connection)
{
    if (!connection.client || connection.client->sessionToken().isEmpty())
        return;
    try {
        connection.call(orv::mw::query::Logoff, {});
    } catch (const std::exception& e) {
        // The session ends on the server anyway once it has been idle long enough.
        qWarning("Logoff: %s", e.what());
    }
    // Reached after a failed request too, so a second logoff() returns at the check above without
    // sending anything.
    connection.client->setSessionToken({});
}

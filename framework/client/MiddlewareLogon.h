#pragma once

#include "framework/client/ClientQuery.h"

#include "platform/data/RowSet.h"

#include <QString>

#include <stdexcept>

/// Why a logon failed, so the logon dialog can show the matching text.
enum class LogonFailure { UnknownUnit, UnknownUser, WrongPassword, ServerBusy, ConnectionFailed };

/// A refused logon: `message()` is the server's text ("Đơn vị X không có", "Người sử  dụng X
/// không có", "Mật khẩu không đúng", or that the server is too busy to check now) or, for
/// every other failure, "Lỗi kết nối máy chủ".
class LogonError : public std::runtime_error {
public:
    LogonError(LogonFailure failure, const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_failure(failure), m_message(message), m_detail(detail) {}
    LogonFailure failure() const { return m_failure; }
    const QString& message() const { return m_message; }
    /// The transport's own text behind a connection failure (for the log, never a secret).
    const QString& detail() const { return m_detail; }

private:
    LogonFailure m_failure;
    QString m_message;
    QString m_detail;
};

/// The client side of the logon: sends unit, user and password to the query service, which
/// checks them; on success the client carries the new session for every later request.
struct MiddlewareLogon {
    orv::data::RowSet userRow;   ///< the user's row, without the password
    orv::data::RowSet unitRow;   ///< the unit's row

    /// Throws LogonError.
    static MiddlewareLogon logon(const QueryConnection& connection, const QString& unit, const QString& user,
                                 const QString& password);
    /// Ends the client's session on the server, when it has one, and forgets its token. A
    /// failure is logged: the program is leaving the session in any case.
    static void logoff(const QueryConnection& connection);
};

#pragma once

#include <QString>

#include <stdexcept>

namespace orv::fb {

/// A failure of the Firebird engine or of this layer. `message()` carries the engine's own
/// status text unchanged (all of its lines), so the user sees what the engine said.
class FbError : public std::runtime_error {
public:
    explicit FbError(const QString& message, int sqlCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode) {}
    const QString& message() const { return m_message; }
    /// The engine's SQLCODE, 0 for errors raised by this layer.
    int sqlCode() const { return m_sqlCode; }

private:
    QString m_message;
    int m_sqlCode;
};

}  // namespace orv::fb

#pragma once

#include <QString>

#include <stdexcept>

namespace orv::report {

/// The one error the report engine raises: a layout that cannot be found or read, a
/// dataset the layout names but nobody bound, an export that cannot be written. The text
/// is meant for the user as it stands.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace orv::report

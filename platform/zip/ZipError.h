#pragma once

#include <QString>

#include <stdexcept>

namespace orv::zip {

/// The error of the ZIP writer and reader: a file that cannot be read or written, an archive
/// that is damaged or uses what the reader does not support, a check value that does not match.
/// `message()` is the text meant for the user.
class ZipError : public std::runtime_error {
public:
    explicit ZipError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace orv::zip

#pragma once

#include <QString>

#include <stdexcept>

namespace orv::data {

/// A refused data operation: a value that does not fit its field, an operation in the wrong
/// state, an unknown field or parameter. `message()` is the text meant for the user.
class DataError : public std::runtime_error {
public:
    explicit DataError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace orv::data

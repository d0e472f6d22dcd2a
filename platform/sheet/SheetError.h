#pragma once

#include <QString>

#include <stdexcept>

namespace orv::sheet {

/// The error of the spreadsheet template filler: a template that cannot be read, a tag
/// naming an unknown dataset or field, an output file that exists or cannot be written.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace orv::sheet

#pragma once

#include <QString>

#include <exception>

class QWidget;

/// The dialog steps of the tool vouchers beside the shared form steps.
namespace ToolDialogs {

/// "Còn dòng: " + `message` (caption "Chú ý", OK): a line or row that failed a save check.
void lineRefused(const QString& message);
/// The service's text of a failed save in a plain message box, before the error goes on.
void serviceRefused(const std::exception& error);

/// The window stops drawing for the lifetime of the guard (or until release()).
class FrozenWindow {
public:
    explicit FrozenWindow(QWidget* w);
    ~FrozenWindow() { release(); }
    FrozenWindow(const FrozenWindow&) = delete;
    FrozenWindow& operator=(const FrozenWindow&) = delete;
    void release();

private:
    QWidget* m_w;
};

}  // namespace ToolDialogs

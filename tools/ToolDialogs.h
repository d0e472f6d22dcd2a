#pragma once

#include <QString>

#include <exception>

class QWidget;

/// The small dialog steps the tool forms share.
namespace ToolDialogs {

/// Shows `text` (caption "Chú ý", OK) and ends the action silently, the focus on `focus`
/// when it can take it: how every check of a tool form refuses.
[[noreturn]] void refuse(const QString& text, QWidget* focus);
/// Asks `text` with Yes and No, Yes the default; true on Yes.
bool confirm(const QString& text);
/// "Còn dòng: " + `message` (caption "Chú ý", OK): a line or row that failed a save check.
void lineRefused(const QString& message);
/// The service's text of a failed save in a plain message box, before the error goes on.
void serviceRefused(const std::exception& error);
/// The busy notice "Đã thực hiện xong" for `ms` milliseconds.
void doneNotice(int ms);
/// Gives `w` the focus when it is visible, enabled and takes the focus.
void focusIfPossible(QWidget* w);
/// The same once the focus change in progress has ended.
void focusLater(QWidget* w);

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

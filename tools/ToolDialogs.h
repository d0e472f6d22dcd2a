#pragma once

#include <QString>

class QWidget;

/// The small dialog steps the tool forms share.
namespace ToolDialogs {

/// Shows `text` (caption "Chú ý", OK) and ends the action silently, the focus on `focus`
/// when it can take it: how every check of a tool form refuses.
[[noreturn]] void refuse(const QString& text, QWidget* focus);
/// Asks `text` with Yes and No, Yes the default; true on Yes.
bool confirm(const QString& text);
/// The busy notice "Đã thực hiện xong" for `ms` milliseconds.
void doneNotice(int ms);
/// Gives `w` the focus when it is visible, enabled and takes the focus.
void focusIfPossible(QWidget* w);
/// The same once the focus change in progress has ended.
void focusLater(QWidget* w);

}  // namespace ToolDialogs

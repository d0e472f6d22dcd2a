#pragma once

#include <QString>

class QWidget;

/// The small dialog steps the register's forms share.
namespace RegisterDialogs {

/// The attention box: `text`, caption "Chú ý", the single button OK.
void attention(const QString& text);
/// Shows `text` (caption "Chú ý") and ends the action silently, the focus on `focus` when
/// it can take it: how every check of a card or catalog refuses.
[[noreturn]] void refuse(const QString& text, QWidget* focus);
/// Asks `text` with the buttons Yes and No, Yes as default; true on Yes.
bool confirm(const QString& text);
/// The busy notice "Đã thực hiện xong" for 300 ms.
void doneNotice();
/// Gives `w` the focus when it is visible and enabled.
void focusIfPossible(QWidget* w);

}  // namespace RegisterDialogs

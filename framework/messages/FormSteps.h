#pragma once

#include <QString>

class QWidget;

/// The small dialog steps every form shares: its checks refuse, its questions confirm and
/// its saves end with the done notice the same way everywhere.
namespace FormSteps {

/// The attention box: `text`, caption "Chú ý", the single button OK.
void attention(const QString& text);
/// Shows `text` (caption "Chú ý") and ends the action silently, the focus on `focus` when
/// it can take it: how every check of a form refuses.
[[noreturn]] void refuse(const QString& text, QWidget* focus);
/// Asks `text` with the buttons Yes and No, Yes as default; true on Yes.
bool confirm(const QString& text);
/// The busy notice "Đã thực hiện xong" for `ms` milliseconds: a form's successful save
/// (300 ms; the tool vouchers show it for 100).
void doneNotice(int ms = 300);
/// Gives `w` the focus when it is visible and enabled and takes the focus.
void focusIfPossible(QWidget* w);
/// focusIfPossible once the events under way are handled (a focus move from an exit).
void focusLater(QWidget* w);

}  // namespace FormSteps

#pragma once

#include <QString>

class QLineEdit;
class QObject;
class QWidget;
class TZkLookup;
namespace orv::data { class Dataset; }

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
/// focusIfPossible once the events under way are handled (a focus move from an exit).
void focusLater(QWidget* w);
/// A read-only code picker named `name` over `catalog`, keyed and searched on MA_HIEU,
/// matching anywhere in the code: the lookup of a search dialog's code box.
TZkLookup* codeLookup(QObject* owner, const char* name, orv::data::Dataset* catalog);

}  // namespace RegisterDialogs

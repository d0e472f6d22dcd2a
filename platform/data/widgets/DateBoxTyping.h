#pragma once

#include <QDate>

class QLineEdit;

namespace orv::data {

/// Makes a plain line edit a date box as the data-aware date editor is one: only digits and
/// slashes are taken, the slashes are filled in as the user types at the end (DateTyping).
/// Attaching a box again changes nothing.
void attachDateTyping(QLineEdit* box);

/// What a date box's text reads as (DateTyping::parse with the working year of
/// DbDateEdit::workingYear); invalid when blank or no date.
QDate typedDateIn(const QLineEdit* box);

/// The slash filling itself: `box` was edited from `before` to its text now.
void fillDateSlashes(QLineEdit* box, const QString& before);

}  // namespace orv::data

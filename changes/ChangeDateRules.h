#pragma once

#include <QDate>
#include <QString>

/// The date rules of the change vouchers. Each returns the refusal's message, or an empty
/// text when the date passes.
namespace ChangeDateRules {

/// Leaving the date box empty.
QString blankRefusal();
/// Leaving the date box with a date outside the working year.
QString yearRefusal(const QDate& date, int workingYear);
/// Saving: the date must lie from 01/01 of the working year to 31/03 of the next.
QString saveWindowRefusal(const QDate& date, int workingYear);
/// A value change, change of use or transfer dated on or after the asset's disposal.
QString onOrAfterDisposal(const QDate& date, const QDate& disposal);
/// A disposal dated before the asset's last change (`lastChange` null: none).
QString beforeLastChange(const QDate& date, const QDate& lastChange);

}  // namespace ChangeDateRules

#pragma once

#include <QDateTime>
#include <QString>

/// The texts the disc backup shows while burning, apart from its window.
namespace BurnTexts {

/// Whole seconds of `elapsedMs` as "hh:mm:ss" ("%2.2d:%2.2d:%2.2d"); hours are not limited.
QString elapsed(qint64 elapsedMs);

/// The form's caption during a burn: the percent with one decimal and a decimal comma,
/// "% ", "Kiểm tra" or "Đang ghi", the device's short name, ": [" + label + "]".
QString caption(double percent, bool verifying, const QString& device, const QString& volumeLabel);

/// A burn log line: "dd.mm.yyyy hh:mm:ss [text] detail".
QString logLine(const QDateTime& at, const QString& text, const QString& detail);

}  // namespace BurnTexts

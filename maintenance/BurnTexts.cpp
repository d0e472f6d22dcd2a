/*
 * Formats the elapsed time, the window caption and the log lines of a burn, from the arguments
 * alone.
 */
#include "maintenance/BurnTexts.h"

namespace BurnTexts {

QString elapsed(qint64 elapsedMs)
{
    const qint64 seconds = qMax<qint64>(elapsedMs, 0) / 1000;
    // 3,725,900 ms are 3725 whole seconds, giving "01:02:05"; a negative time counts as zero.
    return QString::asprintf("%2.2lld:%2.2lld:%2.2lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

QString caption(double percent, bool verifying, const QString& device, const QString& volumeLabel)
{
    // QString::number writes a point whatever the locale, so 12.5 becomes "12,5% ".
    return QString::number(percent, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral("% ")
           + (verifying ? QStringLiteral("Kiểm tra") : QStringLiteral("Đang ghi")) + QLatin1Char(' ') + device
           + QStringLiteral(": [") + volumeLabel + QLatin1Char(']');
}

QString logLine(const QDateTime& at, const QString& text, const QString& detail)
{
    return at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral(" [") + text + QStringLiteral("] ") + detail;
}

}  // namespace BurnTexts

/*
 * Splits each version text at its dots into whole numbers and compares the two lists from the
 * left; the first differing pair decides.
 */
#include "maintenance/VersionCompare.h"

#include <QStringList>

#include <stdexcept>

namespace {

QList<qulonglong> parts(const QString& version)
{
    QList<qulonglong> out;
    for (const QString& part : version.trimmed().split(QLatin1Char('.'))) {
        bool ok = false;
        const qulonglong n = part.toULongLong(&ok);
        // Digits only: no sign, no blanks inside.
        bool digits = !part.isEmpty();
        for (QChar c : part)
            digits = digits && c.isDigit() && c.unicode() < 128;
        if (!ok || !digits)
            throw std::runtime_error(QString("'" + version + "' is not a valid integer value").toStdString());
        out.append(n);
    }
    return out;
}

}  // namespace

int CompareVersions(const QString& a, const QString& b)
{
    const QList<qulonglong> x = parts(a), y = parts(b);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qulonglong p = x.value(i, 0), q = y.value(i, 0);
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

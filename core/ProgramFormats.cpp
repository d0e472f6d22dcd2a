#include "core/ProgramFormats.h"

#include <QLocale>

namespace ProgramFormats {

// Vietnamese (Vietnam) already groups with '.', marks decimals with ',' and writes short
// dates as dd/MM/yyyy; the checks in InEffect keep that assumption honest.
static QLocale programLocale()
{
    QLocale locale(QLocale::Vietnamese, QLocale::Vietnam);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

void Apply()
{
    QLocale::setDefault(programLocale());
}

bool InEffect()
{
    const QLocale l;
    return l.dateFormat(QLocale::ShortFormat) == QLatin1String(ShortDateFormat)
        && l.groupSeparator() == QString(QChar(ThousandSeparator))
        && l.decimalPoint() == QString(QChar(DecimalSeparator));
}

}  // namespace ProgramFormats

/*
 * Reads amount-box text into Currency; valueOf and wholeOf both build on parse.
 */
#include "framework/utility/AmountText.h"

namespace AmountText {

std::optional<orv::data::Currency> parse(const QString& text)
{
    QString t = text.trimmed();
    // Dots must go first, or the new decimal mark would vanish too: "1.234,5" becomes "1234.5".
    t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    return orv::data::Currency::parse(t);
}

orv::data::Currency valueOf(const QString& text)
{
    return parse(text).value_or(orv::data::Currency{});
}

qint64 wholeOf(const QString& text)
{
    return valueOf(text).scaled() / orv::data::Currency::Scale;
}

}  // namespace AmountText

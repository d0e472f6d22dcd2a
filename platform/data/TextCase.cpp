/*
 * Maps text one UTF-32 code point at a time through a shared helper, to which each direction hands
 * its own QChar mapping.
 */
#include "platform/data/TextCase.h"

#include <QList>

namespace orv::data::text {

namespace {

QString mapCodePoints(const QString& text, char32_t (*map)(char32_t))
{
    // Surrogate pairs become single values here, so letters above U+FFFF change case too.
    QList<uint> points = text.toUcs4();
    for (uint& p : points)
        p = map(p);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

}  // namespace

QString upperCase(const QString& text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString lowerCase(const QString& text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toLower(c); });
}

}  // namespace orv::data::text

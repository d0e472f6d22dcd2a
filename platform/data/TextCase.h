#pragma once

#include <QString>

namespace orv::data::text {

/// Upper and lower case letter by letter (Vietnamese letters included): each code point maps
/// to one, so the text keeps its length (QString::toUpper would turn "ß" into "SS").
QString upperCase(const QString& text);
QString lowerCase(const QString& text);

}  // namespace orv::data::text

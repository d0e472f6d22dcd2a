#pragma once

#include "platform/report/Layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QSizeF>

namespace orv::report {

/// The fonts of printed pages. Layouts name Windows families ("Times New Roman",
/// "Tahoma", "ZOB FONT"); every page is set in the bundled DejaVu families instead (serif
/// for serif names, sans for the rest), registered from the system font folder when the
/// font database lacks them, so that pages break alike on every machine and Vietnamese
/// prints whole.
///
/// Text is measured and drawn in one fixed unit, a hundredth of a millimetre, so a page
/// breaks the same on screen, printer and PDF.
namespace fonts {

constexpr double UnitsPerMm = 100.0;

/// Makes sure the DejaVu families are available; safe to call often.
void ensureRegistered();
/// The family that stands in for `layoutFamily`.
QString substituteFamily(const QString& layoutFamily);
/// A font of `spec` (with bold / italic forced on when asked) sized in hundredths of a mm.
QFont font(const FontSpec& spec, bool forceBold = false, bool forceItalic = false);

/// `font` made smaller, when needed, so that the single line `text` fits in `width` font
/// units; `font` itself when it fits already.
QFont shrunkToWidth(const QFont& font, const QFontMetricsF& metrics, const QString& text, double width);

}  // namespace fonts
}  // namespace orv::report

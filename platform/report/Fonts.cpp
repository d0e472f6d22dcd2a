/*
 * Turns a layout's font specification into a QFont from the DejaVu families. Building a font first
 * registers the font files once per process, then picks the serif or sans family by name. A
 * separate step shrinks a finished font until one line of text fits.
 */
#include "platform/report/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>

#include <cmath>

namespace orv::report::fonts {

namespace {

const char* const FontFolder = "/usr/share/fonts/truetype/dejavu";

bool looksSerif(const QString& family)
{
    const QString f = family.toLower();
    return f.contains(QLatin1String("times")) || f.contains(QLatin1String("serif"))
        || f.contains(QLatin1String("roman")) || f.contains(QLatin1String("zob"))
        || f.contains(QLatin1String("vn"));
}

}  // namespace

void ensureRegistered()
{
    static QMutex mutex;
    static bool done = false;
    QMutexLocker lock(&mutex);
    if (done)
        return;
    // Set before the folder is read, so a folder without the files is not searched again on later
    // calls.
    done = true;
    const QStringList have = QFontDatabase::families();
    if (have.contains(QStringLiteral("DejaVu Serif")) && have.contains(QStringLiteral("DejaVu Sans")))
        return;
    const QDir dir(QString::fromLatin1(FontFolder));
    for (const QString& file : dir.entryList({QStringLiteral("DejaVuSans*.ttf"), QStringLiteral("DejaVuSerif*.ttf")}))
        QFontDatabase::addApplicationFont(dir.filePath(file));
}

QString substituteFamily(const QString& layoutFamily)
{
    if (layoutFamily.startsWith(QLatin1String("DejaVu")))
        return layoutFamily;
    return looksSerif(layoutFamily) ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans");
}

QFont font(const FontSpec& spec, bool forceBold, bool forceItalic)
{
    ensureRegistered();
    QFont f(substituteFamily(spec.family));
    // Points become hundredths of a millimetre: 10 pt is 10 * 25.4 / 72 * 100 = 352.8, so pixel
    // size 353. The floor of 1 is needed because Qt rejects a pixel size of 0.
    f.setPixelSize(std::max(1, int(std::lround(spec.size * 25.4 / 72.0 * UnitsPerMm))));
    f.setBold(spec.bold || forceBold);
    f.setItalic(spec.italic || forceItalic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QFont shrunkToWidth(const QFont& font, const QFontMetricsF& metrics, const QString& text, double width)
{
    const double advance = metrics.horizontalAdvance(text);
    if (advance <= width || advance <= 0 || width <= 0)
        return font;
    QFont smaller = font;
    // First guess by proportion: size 353 with an advance of 4000 and a width of 3000 gives 264.
    int size = std::max(1, int(std::floor(font.pixelSize() * width / advance)));
    smaller.setPixelSize(size);
    // Advances do not scale quite linearly with the size: step down until the line fits.
    while (size > 1 && QFontMetricsF(smaller).horizontalAdvance(text) > width)
        smaller.setPixelSize(--size);
    return smaller;
}

}  // namespace orv::report::fonts

#include "platform/report/Fonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QTextDocument>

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
    f.setPixelSize(std::max(1, int(std::lround(spec.size * 25.4 / 72.0 * UnitsPerMm))));
    f.setBold(spec.bold || forceBold);
    f.setItalic(spec.italic || forceItalic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

double textHeight(const QFont& font, const QString& text, double width, bool wrap, bool html)
{
    return textHeight(QFontMetricsF(font), font, text, width, wrap, html);
}

double textHeight(const QFontMetricsF& fm, const QFont& font, const QString& text, double width, bool wrap, bool html)
{
    if (text.isEmpty())
        return 0;
    if (html) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        doc.setTextWidth(wrap ? width * UnitsPerMm : -1);
        return doc.size().height() / UnitsPerMm;
    }
    // One line that fits needs no layout.
    if (!text.contains('\n') && (!wrap || fm.horizontalAdvance(text) <= width * UnitsPerMm))
        return fm.height() / UnitsPerMm;
    const int flags = wrap ? int(Qt::TextWordWrap) : 0;
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, width * UnitsPerMm), 1e9), flags, text);
    return r.height() / UnitsPerMm;
}

QFont shrunkToWidth(const QFont& font, const QFontMetricsF& metrics, const QString& text, double width)
{
    const double advance = metrics.horizontalAdvance(text);
    if (advance <= width || advance <= 0 || width <= 0)
        return font;
    QFont smaller = font;
    int size = std::max(1, int(std::floor(font.pixelSize() * width / advance)));
    smaller.setPixelSize(size);
    // Advances do not scale quite linearly with the size: step down until the line fits.
    while (size > 1 && QFontMetricsF(smaller).horizontalAdvance(text) > width)
        smaller.setPixelSize(--size);
    return smaller;
}

}  // namespace orv::report::fonts

#include "platform/report/TextMeasure.h"

#include "platform/report/Fonts.h"

#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <vector>

namespace orv::report::fonts {

namespace {

/// Entries a cache holds before it starts afresh: a report of unique texts does not grow it
/// without end.
constexpr int CacheLimit = 100000;

/// Fonts found by comparison before their key is spelled out.
constexpr std::size_t SeenFonts = 16;

template <class Map> void bound(Map& map)
{
    if (map.size() >= CacheLimit)
        map.clear();
}

}  // namespace

struct TextMeasure::FontCache {
    QFont font;
    QFontMetricsF metrics;
    /// Heights of 1, 2, ... lines stacked, as Qt's layout stacks them.
    std::vector<double> stacked;
    QHash<QString, double> advances;
    /// By the box's width in font units: the lines that a too-wide line breaks into.
    QHash<double, QHash<QString, int>> wrapped;
    /// By the document's width: the heights of HTML texts.
    QHash<double, QHash<QString, double>> html;

    FontCache(const QFont& f, const QFontMetricsF& m) : font(f), metrics(m) {}

    double stackedHeight(int lines)
    {
        while (int(stacked.size()) < lines) {
            // As many lines of one letter as asked: the same stacking, line gaps included.
            QString sample = QStringLiteral("x");
            for (size_t i = 0; i < stacked.size(); ++i)
                sample += QStringLiteral("\nx");
            stacked.push_back(metrics.boundingRect(QRectF(0, 0, 1e6, 1e9), 0, sample).height());
        }
        return stacked[size_t(lines - 1)];
    }
};

TextMeasure::TextMeasure() = default;
TextMeasure::~TextMeasure() = default;

TextMeasure::FontCache& TextMeasure::cacheFor(const QFont& font, const QFontMetricsF& metrics)
{
    for (const auto& [seen, cache] : m_seen)
        if (seen == font)
            return *cache;
    auto& slot = m_fonts[font.key()];
    if (!slot)
        slot = std::make_unique<FontCache>(font, metrics);
    // A report prints with a handful of fonts; past that, the key is the way in.
    if (m_seen.size() < SeenFonts)
        m_seen.emplace_back(font, slot.get());
    return *slot;
}

int TextMeasure::linesOf(FontCache& c, const QString& line, double widthUnits, bool* wide)
{
    if (line.isEmpty())
        return 1;
    auto adv = c.advances.constFind(line);
    double advance;
    if (adv != c.advances.constEnd()) {
        advance = *adv;
    } else {
        bound(c.advances);
        advance = c.metrics.horizontalAdvance(line);
        c.advances.insert(line, advance);
    }
    if (advance <= widthUnits)
        return 1;
    *wide = true;
    QHash<QString, int>& known = c.wrapped[widthUnits];
    auto hit = known.constFind(line);
    if (hit != known.constEnd())
        return *hit;
    // The one layout pass of a line that wraps.
    QTextLayout layout(line, c.font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(widthUnits);
        ++lines;
    }
    layout.endLayout();
    bound(known);
    known.insert(line, std::max(1, lines));
    return std::max(1, lines);
}

double TextMeasure::height(const QFont& font, const QFontMetricsF& metrics, const QString& text, double width, bool wrap, bool html)
{
    if (text.isEmpty())
        return 0;
    FontCache& c = cacheFor(font, metrics);
    const double units = std::max(1.0, width * UnitsPerMm);
    if (html) {
        const double docWidth = wrap ? width * UnitsPerMm : -1;
        QHash<QString, double>& known = c.html[docWidth];
        auto hit = known.constFind(text);
        if (hit != known.constEnd())
            return *hit;
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        doc.setTextWidth(docWidth);
        const double h = doc.size().height() / UnitsPerMm;
        bound(known);
        known.insert(text, h);
        return h;
    }
    // Characters whose layout depends on their neighbours across lines or on tab stops go
    // through Qt's own measure of the whole text.
    if (text.contains(QLatin1Char('\t')) || text.contains(QChar::LineSeparator) || text.contains(QChar::ParagraphSeparator)) {
        const int flags = wrap ? int(Qt::TextWordWrap) : 0;
        return metrics.boundingRect(QRectF(0, 0, units, 1e9), flags, text).height() / UnitsPerMm;
    }
    int lines = 0;
    bool laidOut = false;  // a line wider than its box
    if (!wrap) {
        lines = int(text.count(QLatin1Char('\n'))) + 1;
    } else {
        qsizetype from = 0;
        for (;;) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
            const QString line = text.mid(from, end < 0 ? -1 : end - from);
            bool wide = false;
            lines += linesOf(c, line, units, &wide);
            laidOut |= wide;
            if (end < 0)
                break;
            from = end + 1;
        }
    }
    // One line that fits stands as tall as the font; anything else as Qt's layout stacks it.
    if (lines == 1 && !laidOut)
        return metrics.height() / UnitsPerMm;
    return c.stackedHeight(lines) / UnitsPerMm;
}

}  // namespace orv::report::fonts

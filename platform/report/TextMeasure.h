#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orv::report::fonts {

/// Measures how tall a memo's text stands in its box, paying only for what can wrap: a line
/// that cannot wrap costs nothing, a line that fits costs its advance, and only a line wider
/// than its box is laid out, once. Lines are measured apart (a line break ends every
/// wrapped line) and remembered per font and width, so the texts a report repeats (group
/// names, captions, dates, a card's fixed lines) are measured once. Heights are those of
/// Qt's own layout of the whole text (QFontMetricsF::boundingRect, QTextDocument for HTML).
/// One measure serves one preparation, on one thread.
class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    /// Height in mm of `text` in `width` mm with `font` (`metrics` made for it), word-wrapped
    /// when `wrap`; HTML tags render when `html`.
    double height(const QFont& font, const QFontMetricsF& metrics, const QString& text, double width, bool wrap, bool html);

private:
    struct FontCache;
    FontCache& cacheFor(const QFont& font, const QFontMetricsF& metrics);
    int linesOf(FontCache& cache, const QString& line, double widthUnits, bool* wide);

    std::unordered_map<QString, std::unique_ptr<FontCache>> m_fonts;  // by QFont::key()
    /// The fonts asked for so far with their caches: a font equal to one of them (most often
    /// the very same font object, a pointer's compare) needs no key, which QFont spells out
    /// as a string each time.
    std::vector<std::pair<QFont, FontCache*>> m_seen;
};

}  // namespace orv::report::fonts

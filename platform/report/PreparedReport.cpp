/*
 * Turns prepared text and pages into other text forms. One tag pattern serves both
 * taggedTextToHtml, which keeps the tags for drawing, and stripTags, which drops them for the
 * dump. dump() heads each page and takes its band lines from pageLines().
 */
#include "platform/report/PreparedReport.h"

#include <QRegularExpression>

#include <algorithm>

namespace orv::report {

namespace {

// Only bare b, i and u tags match, in either case; something like "<br>" or "<b class=x>" counts
// as ordinary text.
const QRegularExpression& tagPattern()
{
    static const QRegularExpression re(QStringLiteral("</?[biuBIU]>"));
    return re;
}

QString bandTypeName(Band::Type t)
{
    switch (t) {
    case Band::Type::ReportTitle: return QStringLiteral("ReportTitle");
    case Band::Type::PageHeader: return QStringLiteral("PageHeader");
    case Band::Type::PageFooter: return QStringLiteral("PageFooter");
    case Band::Type::ReportSummary: return QStringLiteral("ReportSummary");
    case Band::Type::MasterData: return QStringLiteral("MasterData");
    case Band::Type::DetailData: return QStringLiteral("DetailData");
    case Band::Type::GroupHeader: return QStringLiteral("GroupHeader");
    case Band::Type::GroupFooter: return QStringLiteral("GroupFooter");
    }
    return {};
}

}  // namespace

// Copies the text between tags escaped and the tags themselves in lower case: "A<B>x & y</B>"
// becomes "A<b>x &amp; y</b>". Line breaks are replaced last, since an earlier "<br>" would be
// escaped too.
QString taggedTextToHtml(const QString& text)
{
    QString out;
    int last = 0;
    auto it = tagPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last).toHtmlEscaped();
        out += m.captured().toLower();
        last = m.capturedEnd();
    }
    out += text.mid(last).toHtmlEscaped();
    out.replace('\n', QLatin1String("<br>"));
    return out;
}

QString stripTags(const QString& text)
{
    QString t = text;
    return t.remove(tagPattern());
}

// The index must lie within pages, as it is not checked. A band without a name is shown by its
// type, and one without text items gives only its heading line.
QStringList PreparedReport::pageLines(int pageIndex) const
{
    QStringList lines;
    const PreparedPage& page = pages[size_t(pageIndex)];
    for (const PreparedBand& band : page.bands) {
        lines << QStringLiteral("[%1]").arg(band.name.isEmpty() ? bandTypeName(band.type) : band.name);
        std::vector<const PreparedItem*> texts;
        for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i)
            if (page.items[size_t(i)].kind == PreparedItem::Kind::Text)
                texts.push_back(&page.items[size_t(i)]);
        std::stable_sort(texts.begin(), texts.end(), [](const PreparedItem* a, const PreparedItem* b) {
            // Tops that differ by at most 0.01 mm count as one row: items at 10.000 and 10.005 are
            // ordered by their left edge.
            if (std::abs(a->rect.top() - b->rect.top()) > 0.01)
                return a->rect.top() < b->rect.top();
            return a->rect.left() < b->rect.left();
        });
        QStringList cells;
        for (const PreparedItem* item : texts) {
            QString t = item->look && item->look->html ? stripTags(item->text) : item->text;
            // A line break is written as a backslash and an n, so that the texts of a band stay on
            // one dump line.
            cells << t.replace('\n', QLatin1String("\\n"));
        }
        if (!cells.isEmpty())
            lines << QStringLiteral("  ") + cells.join(QLatin1String(" | "));
    }
    return lines;
}

QString PreparedReport::dump() const
{
    QStringList out;
    for (int p = 0; p < pageCount(); ++p) {
        const PreparedPage& page = pages[size_t(p)];
        out << QStringLiteral("=== Page %1 of %2 (A4 %3)")
                   .arg(p + 1).arg(pageCount())
                   .arg(page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        out << pageLines(p);
    }
    return out.join('\n') + '\n';
}

}  // namespace orv::report

#pragma once

#include "platform/report/Layout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace orv::report {

/// How a memo looks once its style is applied; shared by every printed copy of the memo.
struct MemoLook {
    QString objectName;
    FontSpec font;
    QFont fonts[4];  ///< plain, bold, italic, bold italic (highlight variants)
    std::vector<QFontMetricsF> metrics;  ///< of `fonts`, for measuring stretched text
    FrameSpec frame;
    QColor fill;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    /// A number keeps to one line: printed smaller when it is wider than its box, never
    /// broken at its thousands marks.
    bool shrinkToFit = false;
    bool html = false;
    int rotation = 0;
    double padding = 0.5;
    DisplayFormat format;
};

/// How a line, picture or band frame looks; shared by its printed copies.
struct GraphicLook {
    double lineWidth = 0.5;  ///< points
    FrameSpec::Style lineStyle = FrameSpec::Style::Solid;
    QColor color = Qt::black;
    QImage image;
    bool keepAspect = true;
    FrameSpec frame;
};

/// One thing printed on a page, in page millimetres.
struct PreparedItem {
    enum class Kind : quint8 { Text, Line, Picture, Frame };
    Kind kind = Kind::Text;
    quint8 fontVariant = 0;    ///< index into MemoLook::fonts
    QRectF rect;               ///< lines: from topLeft to bottomRight
    const MemoLook* look = nullptr;        ///< Text
    const GraphicLook* graphic = nullptr;  ///< Line, Picture, Frame
    QString text;              ///< Text: the final text (tags kept for html memos)
    QVariant value;            ///< Text made of one expression: its value (for spreadsheets)
};

/// One printed copy of a band on a page.
struct PreparedBand {
    QString name;
    Band::Type type = Band::Type::MasterData;
    double top = 0, height = 0;
    int firstItem = 0, itemCount = 0;
};

struct PreparedPage {
    double width = 210, height = 297;
    bool landscape = false;
    std::vector<PreparedBand> bands;
    std::vector<PreparedItem> items;
};

/// The result of preparing a report: every page with its bands and items, ready to be
/// shown, printed or exported. It owns the looks its items point to and nothing of the
/// layout, which may change after preparation.
class PreparedReport {
public:
    std::vector<PreparedPage> pages;
    std::vector<std::unique_ptr<MemoLook>> looks;
    std::vector<std::unique_ptr<GraphicLook>> graphics;
    bool complete = false;  ///< false while pages are still being prepared

    int pageCount() const { return int(pages.size()); }
    /// A text dump for tests and diagnostics: one line per page ("=== Page 2 of 5 (A4
    /// landscape)"), one per band copy ("[MasterData1]"), then the band's texts left to
    /// right, top to bottom, separated by " | ".
    QString dump() const;
    /// The band copies of a page as dump lines, without the page line.
    QStringList pageLines(int page) const;
};

/// A memo text with `<b>`, `<i>`, `<u>` tags as HTML (everything else escaped).
QString taggedTextToHtml(const QString& text);
/// The same text without its tags.
QString stripTags(const QString& text);

}  // namespace orv::report

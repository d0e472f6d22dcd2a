#pragma once

#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace orv::report {

/// The definition side of a report: what a layout file holds once it is read. All lengths
/// are millimetres, font sizes points. Objects keep the names the report forms address.

struct FontSpec {
    QString family = QStringLiteral("Times New Roman");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

/// Lines around an object. Widths are points; style solid, dot or dash.
struct FrameSpec {
    enum class Style { Solid, Dot, Dash };
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.5;
    Style style = Style::Solid;
    Style bottomStyle = Style::Solid;  ///< the bottom line may be dotted alone
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
};

/// A named style: font, frame and fill, applied at preparation to every object naming it.
/// Only what the style states (the `has` flags) replaces the object's own settings.
struct Style {
    QString name;
    FontSpec font;
    FrameSpec frame;
    QColor fill;
    bool hasFamily = false, hasSize = false, hasBold = false, hasItalic = false, hasColor = false;
    bool hasFrame = false, hasFill = false;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };
/// stretch: none keeps the height; actual grows to the text; max takes the band's height.
enum class Stretch { None, Actual, Max };

struct ObjectBase {
    enum class Kind { Memo, Line, Picture };
    virtual ~ObjectBase() = default;
    virtual Kind kind() const = 0;
    QString name;
    double x = 0, y = 0, w = 0, h = 0;
    bool visible = true;
};

/// Text with embedded [expressions]; `<b>`/`<i>` tags render when `html` is on.
struct MemoObject : ObjectBase {
    Kind kind() const override { return Kind::Memo; }
    QString text;
    QString styleName;
    FontSpec font;
    FrameSpec frame;
    QColor fill;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool html = false;
    int rotation = 0;  ///< 0 or 90 (vertical text, read bottom to top)
    Stretch stretch = Stretch::None;
    DisplayFormat format;
    double padding = 0.5;  ///< inner gap between frame and text
    /// A print-time rule: when the condition holds, the font turns bold and/or italic.
    struct Highlight {
        Expression condition;
        bool bold = false, italic = false;
    };
    /// The rules in the layout's order; the first that holds wins, none leaves the font.
    std::vector<Highlight> highlights;

    /// The text split into literal parts and expressions, kept in step with `text`.
    struct Part {
        QString literal;
        std::optional<Expression> expression;
    };
    std::vector<Part> parts;
    /// Re-splits `text`; throws ReportError when an expression does not compile.
    void compileText();
};

struct LineObject : ObjectBase {
    Kind kind() const override { return Kind::Line; }
    double widthPt = 0.5;
    FrameSpec::Style style = FrameSpec::Style::Solid;
    QColor color = Qt::black;
};

struct PictureObject : ObjectBase {
    Kind kind() const override { return Kind::Picture; }
    QImage image;
    bool keepAspect = true;
};

using ObjectPtr = std::shared_ptr<ObjectBase>;

/// A band: a strip of the page with its objects, printed once, per row or per page.
struct Band {
    enum class Type { ReportTitle, PageHeader, PageFooter, ReportSummary, MasterData,
                      DetailData, GroupHeader, GroupFooter };
    Type type = Type::MasterData;
    QString name;
    double height = 0;
    std::vector<ObjectPtr> objects;
    // Data bands:
    QString dataset;            ///< layout dataset name ("rDS")
    std::vector<std::shared_ptr<Band>> details;  ///< detail bands printed under each row
    bool printIfEmpty = false;  ///< detail band: print once even without rows
    // Any band:
    bool keepTogether = false;  ///< a card band or group kept whole on one page
    FrameSpec frame;            ///< a frame around the whole band (card bands)
    bool startNewPage = false;
    bool visible = true;
};

using BandPtr = std::shared_ptr<Band>;

/// A group around a data band: header printed when `condition` changes, footer after the
/// group's last row. Groups nest.
struct Group {
    QString name;
    Expression condition;
    bool keepTogether = false;
    BandPtr header, footer;
    std::shared_ptr<Group> inner;  ///< a nested group, or null
    BandPtr data;                  ///< the master data band (innermost group only)
};

/// One section of the report, beginning on a fresh sheet.
struct Page {
    QString name;
    bool landscape = false;
    double paperWidth = 210, paperHeight = 297;  ///< portrait A4 unless stated
    double left = 10, top = 10, right = 10, bottom = 10;
    bool visible = true;
    BandPtr reportTitle, pageHeader, pageFooter, reportSummary;
    /// The data part in order: bare master bands or groups around one.
    struct Body {
        BandPtr master;                ///< set for a bare master band
        std::shared_ptr<Group> group;  ///< or a group chain
    };
    std::vector<Body> body;
    double width() const { return landscape ? paperHeight : paperWidth; }
    double height() const { return landscape ? paperWidth : paperHeight; }
};

/// A declared aggregate: `function` of `expression` over the rows of data band `band`,
/// counted only when `condition` holds, reset at the start of group `resetGroup`, at every
/// page (`resetOnPage`) or never (over all).
struct Aggregate {
    enum class Function { Sum, Count, Min, Max, Avg };
    QString name;
    Function function = Function::Sum;
    Expression expression;
    Expression condition;
    QString band;
    QString resetGroup;
    bool resetOnPage = false;
};

struct Variable {
    QString name;
    Expression value;
};

struct Layout {
    QString fileName;
    /// No page is shown before the last is made (a total of the whole run on page 1); a
    /// layout that prints TotalPages needs it too, which the preparer sees for itself.
    bool wholeRun = false;
    std::vector<Style> styles;
    std::vector<Variable> variables;
    std::vector<Aggregate> aggregates;
    std::vector<Page> pages;
};

}  // namespace orv::report

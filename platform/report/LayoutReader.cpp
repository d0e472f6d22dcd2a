/*
 * Builds a Layout from XML in one forward pass, by recursive descent. An element reader starts
 * with the stream on its own start tag, checks and reads the attributes, then consumes everything
 * up to its end tag, so the caller can go on with the next sibling. Expressions are compiled on
 * the way, so a syntax error stops the load instead of a later print. Errors leave as a
 * ReportError carrying the file name and line, and no partial layout is returned.
 */
#include "platform/report/LayoutReader.h"

#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

namespace orv::report {

namespace {

// Good for a single run: the methods share the position of one stream, which only moves forward.
// Attributes can be read only while that stream stands on the start tag they belong to.
class Reader {
public:
    Reader(const QByteArray& xml, const QString& fileName, const QString& baseFolder)
        : m_xml(xml), m_fileName(fileName), m_base(baseFolder) {}

    // The children of the root may come in any order, and each kind keeps its document order.
    // Names that refer to other parts, such as an aggregate's band, are stored as text and not
    // looked up here.
    Layout run()
    {
        Layout layout;
        layout.fileName = m_fileName;
        if (!nextElement() || m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("phần tử gốc phải là <report>"));
        checkAttributes({"wholeRun"});
        layout.wholeRun = flag("wholeRun", false);
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("style")) layout.styles.push_back(readStyle());
            else if (n == QLatin1String("variable")) layout.variables.push_back(readVariable());
            else if (n == QLatin1String("aggregate")) layout.aggregates.push_back(readAggregate());
            else if (n == QLatin1String("page")) layout.pages.push_back(readPage());
            else unknownElement();
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        if (layout.pages.empty())
            fail(QStringLiteral("mẫu không có trang nào"));
        return layout;
    }

private:
    // The line reported is where the stream stands now, so a check made after the children were
    // read points at the element's end tag. Being noreturn, it lets value-returning methods end in
    // a call to it.
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("Mẫu báo cáo %1 lỗi ở dòng %2: %3")
                              .arg(m_fileName).arg(m_xml.lineNumber()).arg(what));
    }
    // Takes the name from the current token, so it has to be called before the stream moves on.
    [[noreturn]] void unknownElement() const
    {
        fail(QStringLiteral("phần tử <%1> không hợp lệ ở đây").arg(m_xml.name().toString()));
    }
    // Skips whatever comes before the next start tag at any depth. It serves to reach the root
    // past the XML declaration and comments; nextChild is the one that respects nesting.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return true;
        }
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return false;
    }
    // Next child element of the current element; false at its end tag.
    bool nextChild()
    {
        // Depth is not counted, so the previous child must have been consumed to its end tag;
        // otherwise that tag would be taken for the parent's and the loop would end early.
        // Comments and whitespace match none of the tests and are passed over.
        for (;;) {
            m_xml.readNext();
            if (m_xml.hasError())
                fail(m_xml.errorString());
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement() || m_xml.atEnd())
                return false;
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                fail(QStringLiteral("văn bản không thuộc phần tử nào"));
        }
    }
    // Stops a misspelt attribute, which would otherwise silently leave the default in force. Names
    // are compared with exact case.
    void checkAttributes(const QSet<QString>& allowed)
    {
        for (const auto& a : m_xml.attributes())
            if (!allowed.contains(a.name().toString()))
                fail(QStringLiteral("thuộc tính %1 không hợp lệ cho <%2>")
                         .arg(a.name().toString(), m_xml.name().toString()));
    }
    // The fallback stands in only for an absent attribute. One that is present but empty gives an
    // empty string, so align="" is an error while a missing align means left.
    QString attr(const char* name, const QString& fallback = {}) const
    {
        const auto a = m_xml.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : fallback;
    }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    // Parses with a decimal point whatever the system locale: "1.5" is read, "1,5" fails. An empty
    // value fails too, rather than giving the fallback.
    double number(const char* name, double fallback) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double v = attr(name).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("thuộc tính %1 phải là số").arg(QLatin1String(name)));
        return v;
    }
    // Accepts true, false, 1 and 0 in any letter case; other text is an error, not false.
    bool flag(const char* name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        const QString v = attr(name).toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1")) return true;
        if (v == QLatin1String("false") || v == QLatin1String("0")) return false;
        fail(QStringLiteral("thuộc tính %1 phải là true hoặc false").arg(QLatin1String(name)));
    }
    // The fallback is handed back unchecked, so an invalid QColor can pass through it to mean that
    // no colour was stated, as the fill attributes do.
    QColor color(const char* name, const QColor& fallback) const
    {
        if (!has(name))
            return fallback;
        const QColor c = QColor::fromString(attr(name));
        if (!c.isValid())
            fail(QStringLiteral("màu %1 không hợp lệ").arg(attr(name)));
        return c;
    }
    // Rethrows a compile error through fail, which adds the file name and line that the expression
    // compiler does not know.
    Expression expression(const QString& text) const
    {
        try {
            return Expression::compile(text);
        } catch (const ReportError& e) {
            fail(e.message());
        }
    }
    // An empty value counts as solid. Unlike the sides in the frame attribute, these words must be
    // in lower case.
    FrameSpec::Style lineStyle(const QString& v) const
    {
        if (v.isEmpty() || v == QLatin1String("solid")) return FrameSpec::Style::Solid;
        if (v == QLatin1String("dot")) return FrameSpec::Style::Dot;
        if (v == QLatin1String("dash")) return FrameSpec::Style::Dash;
        fail(QStringLiteral("kiểu đường %1 không hợp lệ").arg(v));
    }
    // frame="lrtb" or "all" / "none"
    void readFrame(FrameSpec& f)
    {
        // Letters only switch sides on, so their order and repeats do not matter: "lt" and "tlt"
        // both give left and top. Without the attribute the sides stay as the caller set them.
        if (has("frame")) {
            const QString sides = attr("frame").toLower();
            if (sides == QLatin1String("all")) {
                f.left = f.top = f.right = f.bottom = true;
            } else if (sides != QLatin1String("none")) {
                for (QChar c : sides) {
                    if (c == 'l') f.left = true;
                    else if (c == 'r') f.right = true;
                    else if (c == 't') f.top = true;
                    else if (c == 'b') f.bottom = true;
                    else fail(QStringLiteral("frame chỉ gồm các chữ l, r, t, b"));
                }
            }
        }
        f.width = number("frameWidth", f.width);
        // The general style also sets the bottom line, so it must be applied before bottomStyle.
        // With frameStyle="solid" and bottomStyle="dot", three sides are solid and the bottom is
        // dotted.
        if (has("frameStyle")) f.style = f.bottomStyle = lineStyle(attr("frameStyle"));
        if (has("bottomStyle")) f.bottomStyle = lineStyle(attr("bottomStyle"));
        f.color = color("frameColor", f.color);
    }
    // Falls back to the values already in the font, so whatever the element leaves out keeps its
    // FontSpec default.
    void readFont(FontSpec& f)
    {
        f.family = attr("font", f.family);
        f.size = number("size", f.size);
        f.bold = flag("bold", f.bold);
        f.italic = flag("italic", f.italic);
        f.underline = flag("underline", f.underline);
        f.color = color("color", f.color);
    }
    Style readStyle()
    {
        checkAttributes({"name", "font", "size", "bold", "italic", "underline", "color", "frame",
                         "frameWidth", "frameStyle", "bottomStyle", "frameColor", "fill"});
        Style s;
        s.name = attr("name");
        if (s.name.isEmpty())
            fail(QStringLiteral("kiểu thiếu tên"));
        // The flags record what was written, not what differs: size="10" sets hasSize although 10
        // is the default anyway. The values alone could not show whether the style means to
        // replace an object's size.
        s.hasFamily = has("font");
        s.hasSize = has("size");
        s.hasBold = has("bold");
        s.hasItalic = has("italic");
        s.hasColor = has("color");
        s.hasFrame = has("frame") || has("frameWidth") || has("frameStyle") || has("bottomStyle");
        s.hasFill = has("fill");
        readFont(s.font);
        readFrame(s.frame);
        s.fill = color("fill", QColor());
        // Moves to the end tag as nextChild requires. The attributes are gone after this call, so
        // everything must be read before it.
        m_xml.skipCurrentElement();
        return s;
    }
    Variable readVariable()
    {
        checkAttributes({"name", "value"});
        Variable v;
        v.name = attr("name");
        if (v.name.isEmpty())
            fail(QStringLiteral("biến thiếu tên"));
        v.value = expression(attr("value"));
        m_xml.skipCurrentElement();
        return v;
    }
    Aggregate readAggregate()
    {
        checkAttributes({"name", "function", "expression", "condition", "band", "reset"});
        Aggregate a;
        a.name = attr("name");
        // The function name may be in any letter case and is sum when left out.
        const QString fn = attr("function", QStringLiteral("sum")).toLower();
        static const QHash<QString, Aggregate::Function> fns = {
            {"sum", Aggregate::Function::Sum}, {"count", Aggregate::Function::Count},
            {"min", Aggregate::Function::Min}, {"max", Aggregate::Function::Max},
            {"avg", Aggregate::Function::Avg}};
        if (!fns.contains(fn))
            fail(QStringLiteral("hàm tổng %1 không có").arg(fn));
        a.function = fns.value(fn);
        a.expression = expression(attr("expression"));
        a.condition = expression(attr("condition"));
        a.band = attr("band");
        if (a.name.isEmpty() || a.band.isEmpty())
            fail(QStringLiteral("tổng cần name và band"));
        // Count can do without an expression because it can count rows; the other functions need a
        // value to work on.
        if (a.function != Aggregate::Function::Count && a.expression.isEmpty())
            fail(QStringLiteral("tổng %1 cần expression").arg(a.name));
        // The words page and report are reserved here; other text is taken as the name of the
        // group that resets the total. For report, resetOnPage stays false and resetGroup empty,
        // which together mean a total over the whole run.
        const QString reset = attr("reset", QStringLiteral("report"));
        if (reset == QLatin1String("page")) a.resetOnPage = true;
        else if (reset != QLatin1String("report")) a.resetGroup = reset;
        m_xml.skipCurrentElement();
        return a;
    }
    Page readPage()
    {
        checkAttributes({"name", "paper", "orientation", "margins", "visible", "width", "height"});
        Page p;
        p.name = attr("name");
        const QString paper = attr("paper", QStringLiteral("A4"));
        if (paper == QLatin1String("A3")) { p.paperWidth = 297; p.paperHeight = 420; }
        else if (paper != QLatin1String("A4")) fail(QStringLiteral("khổ giấy %1 không có").arg(paper));
        // Explicit sizes override the named paper one by one: paper="A3" with height="500" gives
        // 297 by 500.
        p.paperWidth = number("width", p.paperWidth);
        p.paperHeight = number("height", p.paperHeight);
        const QString o = attr("orientation", QStringLiteral("portrait"));
        if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
            fail(QStringLiteral("orientation là portrait hoặc landscape"));
        // Only the flag is stored and the paper sizes are not swapped here. Page::width() and
        // height() do that, so landscape A4 keeps paperWidth 210 while width() gives 297.
        p.landscape = o == QLatin1String("landscape");
        if (has("margins")) {
            const QStringList m = attr("margins").split(',');
            // Needs exactly four numbers, with spaces allowed around them: "10, 15, 10, 20". The
            // loop stops at the first bad one, because a later good conversion would set ok back
            // to true.
            bool ok = m.size() == 4;
            double v[4] = {};
            for (int i = 0; ok && i < 4; ++i)
                v[i] = m[i].trimmed().toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("margins là bốn số: trái, trên, phải, dưới"));
            p.left = v[0]; p.top = v[1]; p.right = v[2]; p.bottom = v[3];
        }
        p.visible = flag("visible", true);
        // Master bands and groups are appended in document order, which becomes their order in the
        // body. The title, header, footer and summary have one slot each, so a repeated element
        // replaces the earlier one.
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("reportTitle")) p.reportTitle = readBand(Band::Type::ReportTitle);
            else if (n == QLatin1String("pageHeader")) p.pageHeader = readBand(Band::Type::PageHeader);
            else if (n == QLatin1String("pageFooter")) p.pageFooter = readBand(Band::Type::PageFooter);
            else if (n == QLatin1String("reportSummary")) p.reportSummary = readBand(Band::Type::ReportSummary);
            else if (n == QLatin1String("masterData")) p.body.push_back({readBand(Band::Type::MasterData), nullptr});
            else if (n == QLatin1String("group")) p.body.push_back({nullptr, readGroup()});
            else unknownElement();
        }
        return p;
    }
    // Calls itself for a nested group, so a chain is built from the inside out and the outer group
    // receives a finished inner one.
    std::shared_ptr<Group> readGroup()
    {
        checkAttributes({"name", "condition", "keepTogether"});
        auto g = std::make_shared<Group>();
        g->name = attr("name");
        g->condition = expression(attr("condition"));
        if (g->condition.isEmpty())
            fail(QStringLiteral("nhóm cần condition"));
        g->keepTogether = flag("keepTogether", false);
        // A group holds either one inner group or one master band. Once either is set, a second
        // one fails the guards and ends as an unknown element.
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("header")) g->header = readBand(Band::Type::GroupHeader);
            else if (n == QLatin1String("footer")) g->footer = readBand(Band::Type::GroupFooter);
            else if (n == QLatin1String("group") && !g->inner && !g->data) g->inner = readGroup();
            else if (n == QLatin1String("masterData") && !g->inner && !g->data) g->data = readBand(Band::Type::MasterData);
            else unknownElement();
        }
        // With the guards above, this makes sure that each chain ends in a group with a data band,
        // so code walking the inner links will reach one.
        if (!g->inner && !g->data)
            fail(QStringLiteral("nhóm %1 không có dải dữ liệu").arg(g->name));
        return g;
    }
    BandPtr readBand(Band::Type type)
    {
        // Only data bands may have a dataset, printIfEmpty and detail bands. On a header or footer
        // these are reported as errors, not ignored.
        const bool data = type == Band::Type::MasterData || type == Band::Type::DetailData;
        QSet<QString> allowed = {"name", "height", "keepTogether", "frame", "frameWidth", "frameStyle",
                                 "bottomStyle", "frameColor", "startNewPage", "visible"};
        if (data)
            allowed += {"dataset", "printIfEmpty"};
        checkAttributes(allowed);
        auto b = std::make_shared<Band>();
        b->type = type;
        b->name = attr("name");
        b->height = number("height", 0);
        b->keepTogether = flag("keepTogether", false);
        b->startNewPage = flag("startNewPage", false);
        b->visible = flag("visible", true);
        readFrame(b->frame);
        if (data) {
            b->dataset = attr("dataset");
            b->printIfEmpty = flag("printIfEmpty", false);
            if (b->dataset.isEmpty())
                fail(QStringLiteral("dải dữ liệu %1 cần dataset").arg(b->name));
        }
        // Objects keep their document order. A detailData element comes back to this method as a
        // data band, so details can nest to further levels.
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("memo")) b->objects.push_back(readMemo());
            else if (n == QLatin1String("line")) b->objects.push_back(readLine());
            else if (n == QLatin1String("picture")) b->objects.push_back(readPicture());
            else if (data && n == QLatin1String("detailData")) b->details.push_back(readBand(Band::Type::DetailData));
            else unknownElement();
        }
        return b;
    }
    // Reads the box shared by memos and pictures. Negative positions are accepted but negative
    // sizes are not; lines do not pass through here because their extents may be negative.
    void readBox(ObjectBase& o)
    {
        o.name = attr("name");
        o.x = number("x", 0);
        o.y = number("y", 0);
        o.w = number("w", 0);
        o.h = number("h", 0);
        o.visible = flag("visible", true);
        if (o.w < 0 || o.h < 0)
            fail(QStringLiteral("kích thước âm"));
    }
    ObjectPtr readMemo()
    {
        checkAttributes({"name", "x", "y", "w", "h", "visible", "style", "font", "size", "bold", "italic",
                         "underline", "color", "align", "valign", "wrap", "html", "rotate", "stretch",
                         "format", "hideZero", "frame", "frameWidth", "frameStyle", "bottomStyle",
                         "frameColor", "fill", "padding", "highlight", "highlightStyle", "highlight2",
                         "highlightStyle2", "highlight3", "highlightStyle3", "highlight4", "highlightStyle4"});
        auto m = std::make_shared<MemoObject>();
        readBox(*m);
        // Only the style's name is kept. The font, frame and fill read below are the memo's own,
        // and the style is laid over them at preparation, so styles may stand after the pages that
        // use them.
        m->styleName = attr("style");
        readFont(m->font);
        readFrame(m->frame);
        m->fill = color("fill", QColor());
        // The tables are built once and shared by all memos. Their keys match in exact case, so
        // "Left" is refused.
        static const QHash<QString, HAlign> hs = {{"left", HAlign::Left}, {"center", HAlign::Center},
                                                  {"right", HAlign::Right}, {"justify", HAlign::Justify}};
        static const QHash<QString, VAlign> vs = {{"top", VAlign::Top}, {"center", VAlign::Center},
                                                  {"bottom", VAlign::Bottom}};
        static const QHash<QString, Stretch> ss = {{"none", Stretch::None}, {"actual", Stretch::Actual},
                                                   {"max", Stretch::Max}};
        const QString a = attr("align", QStringLiteral("left")), va = attr("valign", QStringLiteral("top")),
                      st = attr("stretch", QStringLiteral("none"));
        if (!hs.contains(a) || !vs.contains(va) || !ss.contains(st))
            fail(QStringLiteral("align, valign hoặc stretch không hợp lệ"));
        m->hAlign = hs.value(a);
        m->vAlign = vs.value(va);
        m->stretch = ss.value(st);
        m->wordWrap = flag("wrap", true);
        m->html = flag("html", false);
        m->rotation = int(number("rotate", 0));
        if (m->rotation != 0 && m->rotation != 90)
            fail(QStringLiteral("rotate là 0 hoặc 90"));
        m->format = DisplayFormat(attr("format"), flag("hideZero", false));
        m->padding = number("padding", m->padding);
        // The rules highlight, highlight2 .. highlight4, each with its highlightStyle of the
        // same number; the first that holds wins.
        for (int n = 1; n <= 4; ++n) {
            // The first rule has no number: n = 1 reads highlight and highlightStyle, n = 2 reads
            // highlight2 and highlightStyle2.
            const QByteArray suffix = n == 1 ? QByteArray() : QByteArray::number(n);
            const QByteArray conditionName = "highlight" + suffix, styleName = "highlightStyle" + suffix;
            const QString condition = attr(conditionName.constData());
            // Checked before the condition is looked at, so a wrong style word is reported even
            // for a rule that has no condition.
            const QString hl = attr(styleName.constData(), QStringLiteral("bold")).toLower();
            if (hl != QLatin1String("bold") && hl != QLatin1String("italic") && hl != QLatin1String("bolditalic"))
                fail(QString::fromLatin1(styleName) + QStringLiteral(" là bold, italic hoặc bolditalic"));
            // An absent or blank condition skips just this rule. Gaps in the numbering are fine,
            // and the remaining rules keep their order.
            if (condition.trimmed().isEmpty())
                continue;
            // "bolditalic" contains both words, so it sets both flags.
            m->highlights.push_back({expression(condition), hl.contains(QLatin1String("bold")),
                                     hl.contains(QLatin1String("italic"))});
        }
        // Moves the stream to the memo's end tag, so the attributes above must be read first. A
        // child element is an error: formatting tags have to be written escaped, as &lt;b&gt;, or
        // in a CDATA section.
        QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        // Leaves \n as the only line break. The pair is replaced first, since handling the lone \r
        // first would turn one break into two.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
        m->text = text;
        try {
            // Needs text and name to be set already, because the name goes into the message about
            // a missing bracket.
            m->compileText();
        } catch (const ReportError& e) {
            fail(e.message());
        }
        return m;
    }
    ObjectPtr readLine()
    {
        checkAttributes({"name", "x1", "y1", "x2", "y2", "width", "style", "color", "visible"});
        auto l = std::make_shared<LineObject>();
        l->name = attr("name");
        l->x = number("x1", 0);
        l->y = number("y1", 0);
        // Stored as a signed distance from the start point: x1="60" x2="10" gives w = -50. Without
        // x2 the end takes the value of x1, so w is 0 and the line is vertical.
        l->w = number("x2", l->x) - l->x;
        l->h = number("y2", l->y) - l->y;
        l->widthPt = number("width", 0.5);
        l->style = lineStyle(attr("style"));
        l->color = color("color", Qt::black);
        l->visible = flag("visible", true);
        m_xml.skipCurrentElement();
        return l;
    }
    ObjectPtr readPicture()
    {
        checkAttributes({"name", "x", "y", "w", "h", "visible", "file", "keepAspect"});
        auto p = std::make_shared<PictureObject>();
        readBox(*p);
        p->keepAspect = flag("keepAspect", true);
        const QString file = attr("file");
        // A picture without a file is allowed and keeps a null image. A named file must load now,
        // or the whole layout is refused.
        if (!file.isEmpty()) {
            // A relative name is resolved against the base folder; an absolute path is used as it
            // stands.
            const QString path = QDir(m_base).filePath(file);
            if (!p->image.load(path))
                fail(QStringLiteral("không đọc được ảnh %1").arg(path));
        }
        m_xml.skipCurrentElement();
        return p;
    }

    QXmlStreamReader m_xml;
    QString m_fileName, m_base;
};

}  // namespace

// Makes a new Reader for each call, so no stream position carries over from one layout to the
// next.
Layout LayoutReader::read(const QByteArray& xml, const QString& fileName, const QString& baseFolder)
{
    return Reader(xml, fileName, baseFolder).run();
}

// Splits the text in one scan: "Page [Page] of [TotalPages]" becomes the literal "Page ", an
// expression, the literal " of " and another expression. It must run again whenever text changes,
// or parts would still describe the old text.
void MemoObject::compileText()
{
    parts.clear();
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // Only an opening bracket is special here; a ] outside an expression is ordinary text.
        if (c != '[') {
            literal += c;
            ++i;
            continue;
        }
        // Find the closing bracket, skipping quoted text inside the expression.
        int j = i + 1;
        // A ] between single quotes does not close the expression, as in [iif(A = ']', 1, 2)]. A
        // doubled quote flips the flag twice and so leaves it unchanged.
        bool quoted = false;
        for (; j < text.size(); ++j) {
            if (text[j] == '\'') quoted = !quoted;
            else if (text[j] == ']' && !quoted) break;
        }
        if (j >= text.size())
            throw ReportError(QStringLiteral("Ô %1: thiếu dấu ] trong \"%2\"").arg(name, text));
        // The pending literal goes in before the expression to keep the printed order. Empty ones
        // are not stored, so "[A][B]" gives exactly two parts.
        if (!literal.isEmpty()) {
            parts.push_back({literal, std::nullopt});
            literal.clear();
        }
        // Takes the text between the brackets: in "a[Page]" i is 1 and j is 6, so mid(2, 4) gives
        // "Page".
        parts.push_back({QString(), Expression::compile(text.mid(i + 1, j - i - 1))});
        i = j + 1;
    }
    // Text after the last bracket is still pending here. An empty memo adds nothing and ends with
    // no parts.
    if (!literal.isEmpty())
        parts.push_back({literal, std::nullopt});
}

}  // namespace orv::report

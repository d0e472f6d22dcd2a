/*
 * Holds a loaded layout and the dataset bindings, lets a caller change both, and passes them to a
 * ReportPreparer. The layout comes first: until load() or loadXml() succeeds, lookups find
 * nothing, and layout() and startPreparation() raise an error. Bindings are kept apart from the
 * layout, under upper-cased names, so they can be made before loading and outlast a reload.
 * Changes to memos, variables and pages go straight into the loaded layout and are lost when it is
 * replaced.
 */
#include "platform/report/Report.h"

#include <QRegularExpression>

#include <functional>

#include "platform/report/LayoutReader.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::report {

namespace {

// Calls f for each band of a page, a band before its details and an outer group before its inner
// ones. Empty band pointers are skipped, so f can rely on a real band. The std::function lets the
// lambda call itself.
template <typename F>
void forEachBand(Page& page, F&& f)
{
    std::function<void(const BandPtr&)> band = [&](const BandPtr& b) {
        if (!b)
            return;
        f(*b);
        for (const BandPtr& d : b->details)
            band(d);
    };
    band(page.reportTitle);
    band(page.pageHeader);
    for (auto& item : page.body) {
        band(item.master);
        for (Group* g = item.group.get(); g; g = g->inner.get()) {
            band(g->header);
            band(g->data);
            band(g->footer);
        }
    }
    band(page.reportSummary);
    band(page.pageFooter);
}

}  // namespace

Report::Report() = default;
Report::~Report() = default;

void Report::load(const QString& folder, const QString& name)
{
    // Dropping the old layout before the name is checked means that a refused name leaves nothing
    // loaded.
    m_layout.reset();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.contains('/') || trimmed.contains('\\') || trimmed == QLatin1String("..")
        || trimmed == QLatin1String(".") || trimmed.contains(':'))
        throw ReportError(QStringLiteral("Tên mẫu báo cáo không hợp lệ: \"%1\" (chỉ được là tên tệp, không có thư mục)").arg(name));
    const QDir dir(folder);
    QString path = dir.filePath(trimmed);
    // The name as given wins; the folder is searched for another spelling only when no such file
    // exists.
    if (!QFileInfo(path).isFile()) {
        const QStringList matches = dir.entryList({trimmed}, QDir::Files);  // QDir matches without case
        // The name filter reads * and ? as wildcards, so each match is compared again as a whole
        // name.
        for (const QString& m : matches)
            if (m.compare(trimmed, Qt::CaseInsensitive) == 0)
                path = dir.filePath(m);
    }
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Không có tệp mẫu báo cáo %1").arg(QDir::toNativeSeparators(dir.filePath(trimmed))));
    loadXml(file.readAll(), path, folder);
}

void Report::loadXml(const QByteArray& xml, const QString& displayName, const QString& baseFolder)
{
    // If the reader throws, the assignment below is never reached and the report stays unloaded.
    m_layout.reset();
    m_layout = std::make_shared<Layout>(LayoutReader::read(xml, displayName, baseFolder));
}

Layout& Report::layout()
{
    if (!m_layout)
        throw ReportError(QStringLiteral("Chưa nạp mẫu báo cáo"));
    return *m_layout;
}

// Returns the first match in page order, then in forEachBand's order. The pointer belongs to the
// layout and dies with it at the next load.
ObjectBase* Report::findObject(const QString& name)
{
    if (!m_layout)
        return nullptr;
    ObjectBase* found = nullptr;
    for (Page& page : m_layout->pages) {
        forEachBand(page, [&](Band& band) {
            // The walk cannot be stopped from inside, so the test on found keeps a later object of
            // the same name from replacing the first.
            for (const ObjectPtr& o : band.objects)
                if (!found && o->name.compare(name, Qt::CaseInsensitive) == 0)
                    found = o.get();
        });
        if (found)
            break;
    }
    return found;
}

// Null also when the first object of that name is not a memo, even if a memo further on shares the
// name.
MemoObject* Report::findMemo(const QString& name)
{
    ObjectBase* o = findObject(name);
    return o && o->kind() == ObjectBase::Kind::Memo ? static_cast<MemoObject*>(o) : nullptr;
}

bool Report::setMemoText(const QString& name, const QString& text)
{
    MemoObject* m = findMemo(name);
    if (!m)
        return false;
    // A carriage return breaks the line here as it does in a layout file.
    QString lines = text;
    // The pair must go first: replacing single returns first would turn "a\r\nb" into two line
    // breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m->text = lines;
    // The text and its parts must agree. One part without an expression is what makes "[x]" print
    // as it stands.
    m->parts = {MemoObject::Part{lines, std::nullopt}};
    return true;
}

bool Report::setMemoExpression(const QString& name, const QString& text)
{
    MemoObject* m = findMemo(name);
    if (!m)
        return false;
    // Compiling can throw, so it is done on a copy; the memo in the layout keeps its old text and
    // parts unless the whole new text compiles.
    MemoObject copy = *m;
    copy.text = text;
    copy.text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    copy.compileText();
    *m = std::move(copy);
    return true;
}

Style* Report::findStyle(const QString& name)
{
    if (!m_layout)
        return nullptr;
    for (Style& s : m_layout->styles)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool Report::hasVariable(const QString& name) const
{
    if (!m_layout)
        return false;
    for (const Variable& v : m_layout->variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Report::setVariable(const QString& name, const QString& expression)
{
    if (!m_layout)
        return false;
    for (Variable& v : m_layout->variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            // compile() throws before the assignment, so a bad expression leaves the old value in
            // place.
            v.value = Expression::compile(expression);
            return true;
        }
    return false;
}

Page* Report::findPage(const QString& name)
{
    if (!m_layout)
        return nullptr;
    for (Page& p : m_layout->pages)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

bool Report::setPageVisible(const QString& name, bool visible)
{
    Page* p = findPage(name);
    if (!p)
        return false;
    p->visible = visible;
    return true;
}

void Report::bindDataset(const QString& name, DataSourcePtr source)
{
    // operator[] makes the entry or finds the one that linkDetail or setDetailQuery made, so rows
    // and links can be set in either order. The key is upper-cased while name keeps the caller's
    // spelling.
    DatasetBinding& b = m_bindings[name.toUpper()];
    b.name = name;
    b.source = std::move(source);
    if (!b.source && !b.query)
        m_bindings.remove(name.toUpper());
}

void Report::linkDetail(const QString& detail, const QString& master, const QString& masterFields,
                        const QString& detailFields)
{
    DatasetBinding& b = m_bindings[detail.toUpper()];
    b.name = detail;
    b.master = master;
    // Fields pair up by position: "MA; SO" with "MA2;SO2" links MA to MA2 and SO to SO2. Blanks
    // around the names are trimmed below.
    b.masterFields = masterFields.split(';', Qt::SkipEmptyParts);
    b.detailFields = detailFields.split(';', Qt::SkipEmptyParts);
    for (QString& f : b.masterFields) f = f.trimmed();
    for (QString& f : b.detailFields) f = f.trimmed();
    if (b.masterFields.size() != b.detailFields.size())
        throw ReportError(QStringLiteral("Liên kết %1: số trường chính và phụ khác nhau").arg(detail));
    // A link by fields and a link by query exclude each other: this clears the query, and
    // setDetailQuery clears the fields.
    b.query = nullptr;
}

void Report::setDetailQuery(const QString& detail, DetailQuery query)
{
    DatasetBinding& b = m_bindings[detail.toUpper()];
    b.name = detail;
    b.query = std::move(query);
    b.masterFields.clear();
    b.detailFields.clear();
}

void Report::unlinkDetail(const QString& detail)
{
    // find() is used because operator[] would create an entry for an unknown name. The source
    // stays bound.
    auto it = m_bindings.find(detail.toUpper());
    if (it == m_bindings.end())
        return;
    it->master.clear();
    it->masterFields.clear();
    it->detailFields.clear();
    it->query = nullptr;
}

std::unique_ptr<ReportPreparer> Report::startPreparation() const
{
    if (!m_layout)
        throw ReportError(QStringLiteral("Chưa nạp mẫu báo cáo"));
    return std::make_unique<ReportPreparer>(m_layout, m_bindings);
}

// Runs all steps at once on the calling thread; an error raised on the way passes to the caller
// and no report is returned.
std::shared_ptr<PreparedReport> Report::prepare()
{
    auto preparer = startPreparation();
    preparer->runToEnd();
    return preparer->result();
}

// Names come in the order they are first met. Hidden pages are passed over, so setPageVisible
// changes the answer, and so does setMemoText, whose plain part has no expression to search.
QStringList Report::datasetNames() const
{
    QStringList names;
    if (!m_layout)
        return names;
    const auto add = [&names](const QString& name) {
        if (!name.isEmpty() && !names.contains(name.toUpper()))
            names << name.toUpper();
    };
    // A field of a dataset inside an expression: a name, a dot, a field name.
    static const QRegularExpression field(QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\.[A-Za-z_]"));
    std::function<void(const BandPtr&)> band = [&](const BandPtr& b) {
        if (!b)
            return;
        add(b->dataset);
        for (const ObjectPtr& o : b->objects)
            if (o->kind() == ObjectBase::Kind::Memo)
                for (const MemoObject::Part& part : static_cast<const MemoObject&>(*o).parts)
                    if (part.expression)
                        for (auto it = field.globalMatch(part.expression->text()); it.hasNext();)
                            add(it.next().captured(1));
        for (const BandPtr& d : b->details)
            band(d);
    };
    for (const Page& page : m_layout->pages) {
        if (!page.visible)
            continue;
        for (const BandPtr& b : {page.reportTitle, page.pageHeader, page.pageFooter, page.reportSummary})
            band(b);
        for (const Page::Body& body : page.body) {
            band(body.master);
            for (auto g = body.group; g; g = g->inner) {
                // A dataset may be named only in a group's condition, so conditions are searched
                // as well as memos.
                for (auto it = field.globalMatch(g->condition.text()); it.hasNext();)
                    add(it.next().captured(1));
                band(g->header);
                band(g->footer);
                band(g->data);
            }
        }
    }
    return names;
}

}  // namespace orv::report

/*
 * Turns a layout and its bound datasets into pages, a small step at a time. A phase machine takes
 * each visible layout page through title, body and summary, and writes in the page count at the
 * end. A data row moves its dataset's cursor, feeds the aggregates and is laid out as a BandCopy,
 * which then goes on the page or waits while a keep-together block is open. Expressions read rows,
 * names and totals back through the EvalContext methods, so the cursors must be set before a band
 * is laid out. ReportPages drives the preparer for a reader who may need only the first page.
 */
#include "platform/report/ReportPreparer.h"

#include "platform/data/Currency.h"
#include "platform/report/Fonts.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextMeasure.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <unordered_map>

namespace orv::report {

using orv::data::Currency;

namespace {

// Slack for comparing sums of doubles, so that a band that fits exactly is not pushed to the next
// page by rounding.
constexpr double Epsilon = 0.001;
// Stands in printed text for the page count until finishReport() replaces it; the control
// characters around it keep it apart from ordinary text.
const QString TotalPagesMark = QStringLiteral("\x01TotalPages\x01");

// The values are slot numbers and follow the order of the list in nameSlot(); a new name has to go
// in at the same place in both.
enum SystemName { NamePage, NameTotalPages, NameLine, NameDate, NameTime, SystemNameCount };

// A band laid out but not yet placed: items relative to the band's top-left.
struct BandCopy {
    const Band* band = nullptr;
    double height = 0;
    std::vector<PreparedItem> items;
    bool hasTotalPages = false;
    // Held here until commit(), because only then is it settled which page the row falls on and so
    // which page total it belongs to.
    std::vector<std::pair<int, QVariant>> pageContributions;  // page-reset aggregates
};

struct Cursor {
    QString name;
    const DatasetBinding* binding = nullptr;
    const ReportDataSource* source = nullptr;  // rows being walked (per master for details)
    DataSourcePtr held;                        // keeps a re-queried source alive
    const std::vector<int>* rowMap = nullptr;  // field-linked detail: rows of `source`
    int position = -1;  // index into rowMap or rows; -1 = not walking; -2 = walking no row
};

// Running state of one aggregate. With nothing added, Min, Max and Avg give a null value, which
// also keeps Avg from dividing by zero.
struct AggregateState {
    const Aggregate* def = nullptr;
    Currency sum;
    qint64 count = 0;
    QVariant min, max;
    void reset() { sum = {}; count = 0; min = max = QVariant(); }
    void add(const QVariant& v)
    {
        if (def->function == Aggregate::Function::Count) {
            ++count;
            return;
        }
        // Nulls are left out of the count too, so the average of 10, null and 20 is 30 / 2 = 15.
        if (!v.isValid() || v.isNull())
            return;
        ++count;
        if (auto s = toScaled(v))
            sum += Currency::fromWideScaled(*s);
        if (!min.isValid() || compareValues(v, min) < 0) min = v;
        if (!max.isValid() || compareValues(v, max) > 0) max = v;
    }
    QVariant value() const
    {
        switch (def->function) {
        case Aggregate::Function::Sum: return QVariant::fromValue(sum);
        case Aggregate::Function::Count: return QVariant::fromValue(Currency::fromUnits(count));
        case Aggregate::Function::Min: return min;
        case Aggregate::Function::Max: return max;
        case Aggregate::Function::Avg:
            return count ? QVariant::fromValue(sum / Currency::fromUnits(count)) : QVariant();
        }
        return {};
    }
};

// Whether a memo of a visible page prints TotalPages, known only once every page is made.
bool printsPageCount(const Layout& layout)
{
    std::function<bool(const Band*)> band = [&](const Band* b) {
        if (!b)
            return false;
        for (const ObjectPtr& o : b->objects)
            if (o->kind() == ObjectBase::Kind::Memo)
                for (const MemoObject::Part& part : static_cast<const MemoObject&>(*o).parts)
                    if (part.expression && part.expression->usesTotalPages())
                        return true;
        for (const BandPtr& d : b->details)
            if (band(d.get()))
                return true;
        return false;
    };
    for (const Page& page : layout.pages) {
        if (!page.visible)
            continue;
        for (const BandPtr& b : {page.reportTitle, page.pageHeader, page.pageFooter, page.reportSummary})
            if (band(b.get()))
                return true;
        for (const Page::Body& body : page.body) {
            if (band(body.master.get()))
                return true;
            for (auto g = body.group; g; g = g->inner)
                if (band(g->header.get()) || band(g->footer.get()) || band(g->data.get()))
                    return true;
        }
    }
    return false;
}

// Text form of a link value. Numbers go through Currency first, so that the same amount held in
// different types on the master and detail side gives the same key.
QString keyText(const QVariant& v)
{
    if (auto s = toScaled(v))
        return Currency::fromWideScaled(*s).toString();
    return v.toString();
}

}  // namespace

class ReportPreparer::Impl : public EvalContext {
public:
    // Indexes variables and aggregates by upper-case name, which makes lookups independent of
    // case. The stored pointers lead into the layout, which m_layout keeps alive.
    Impl(std::shared_ptr<const Layout> layout, DatasetBindings bindings)
        : m_layout(std::move(layout)), m_bindings(std::move(bindings)),
          m_result(std::make_shared<PreparedReport>())
    {
        // The index is taken before the push, so it is the position the variable is about to get.
        // If two variables share a name, the later one is found.
        for (const Variable& v : m_layout->variables)
            m_variableIndex.insert(v.name.toUpper(), int(m_variables.size())), m_variables.push_back(&v);
        for (const Aggregate& a : m_layout->aggregates) {
            const int idx = int(m_aggregates.size());
            m_aggregates.push_back({&a});
            m_aggregateIndex.insert(a.name.toUpper(), idx);
            m_aggregatesByBand[a.band.toUpper()].push_back(idx);
            if (!a.resetGroup.isEmpty())
                m_aggregatesByGroup[a.resetGroup.toUpper()].push_back(idx);
        }
        // With the page count in print, no text that shows it is final before the last page is
        // made.
        m_wholeRun = m_layout->wholeRun || printsPageCount(*m_layout);
    }

    bool needsWholeRun() const { return m_wholeRun; }

    // ---- EvalContext ----
    int datasetSlot(const QString& name) override
    {
        const QString key = name.toUpper();
        for (size_t i = 0; i < m_cursors.size(); ++i)
            if (m_cursors[i].name == key)
                return int(i);
        auto it = m_bindings.constFind(key);
        if (it == m_bindings.constEnd())
            throw ReportError(QStringLiteral("Mẫu báo cáo dùng tập dữ liệu %1 nhưng chưa gắn dữ liệu").arg(name));
        // Slots are handed out on first use and stay valid for the run, since cursors are only
        // added. The cursor keeps a pointer into m_bindings, so the bindings must not change after
        // construction.
        Cursor c;
        c.name = key;
        c.binding = &it.value();
        c.source = it->source.get();
        m_cursors.push_back(c);
        return int(m_cursors.size() - 1);
    }
    const ReportDataSource* currentRow(int slot, int* row) override
    {
        // With a row map the position counts linked rows: for {4, 9}, position 1 reads source row
        // 9. Without one it is the source row itself.
        const Cursor& c = m_cursors[size_t(slot)];
        // A band printed for an empty detail has no row. The row output is left unset here, so
        // callers must test the returned pointer before using it.
        if (c.position == -2)
            return nullptr;
        if (c.position < 0) {
            // A dataset nobody walks shows its first row.
            const ReportDataSource* base = c.binding->source.get();
            *row = 0;
            return base && base->rowCount() > 0 ? base : nullptr;
        }
        *row = c.rowMap ? (*c.rowMap)[size_t(c.position)] : c.position;
        return c.source;
    }
    int nameSlot(const QString& name) override
    {
        // System names win over variables, and variables over aggregates. Slots run on in that
        // order: with 3 variables, variable 1 is slot 5 + 1 = 6 and aggregate 0 is slot 5 + 3 = 8.
        // nameValue() undoes the same sum.
        static const QStringList system = {"PAGE", "TOTALPAGES", "LINE", "DATE", "TIME"};
        const QString key = name.toUpper();
        const int s = int(system.indexOf(key));
        if (s >= 0)
            return s;
        if (m_variableIndex.contains(key))
            return SystemNameCount + m_variableIndex.value(key);
        if (m_aggregateIndex.contains(key))
            return SystemNameCount + int(m_variables.size()) + m_aggregateIndex.value(key);
        throw ReportError(QStringLiteral("Mẫu báo cáo dùng tên %1 nhưng không khai báo").arg(name));
    }
    QVariant nameValue(int slot) override
    {
        switch (slot) {
        case NamePage: return QVariant::fromValue(Currency::fromUnits(m_pageNumber));
        // Raises the flag that layoutBand() reads to learn that the memo it just filled holds the
        // mark.
        case NameTotalPages: m_sawTotalPages = true; return TotalPagesMark;
        case NameLine: return QVariant::fromValue(Currency::fromUnits(m_line));
        case NameDate: return QDate::currentDate();
        case NameTime: return QTime::currentTime();
        default: break;
        }
        slot -= SystemNameCount;
        if (slot < int(m_variables.size())) {
            // Variables are evaluated afresh at each read and may use one another. The limit turns
            // a loop between them into a report error in place of a stack overflow.
            if (m_variableDepth > 16)
                throw ReportError(QStringLiteral("Biến %1 tự tham chiếu").arg(m_variables[size_t(slot)]->name));
            ++m_variableDepth;
            const QVariant v = m_variables[size_t(slot)]->value.evaluate(*this);
            --m_variableDepth;
            return v;
        }
        return m_aggregates[size_t(slot - int(m_variables.size()))].value();
    }

    // ---- driving ----
    bool step()
    {
        // Does one piece of work: a title, a summary, or in the body at most one master row with
        // its first detail row, so that a caller can stop in between.
        switch (m_phase) {
        case Phase::StartSection: startSection(); break;
        case Phase::Title: doTitle(); break;
        case Phase::Body: doBody(); break;
        case Phase::Summary: doSummary(); break;
        case Phase::Done: return false;
        }
        return m_phase != Phase::Done;
    }
    bool complete() const { return m_phase == Phase::Done; }
    // The page still being filled is not counted, since bands can yet be added to it.
    int finished() const { return int(m_result->pages.size()) - (m_pageOpen ? 1 : 0); }
    std::shared_ptr<PreparedReport> result() const { return m_result; }

private:
    enum class Phase { StartSection, Title, Body, Summary, Done };

    // ---- sections and pages ----
    void startSection()
    {
        while (m_pageIndex < int(m_layout->pages.size()) && !m_layout->pages[size_t(m_pageIndex)].visible)
            ++m_pageIndex;
        if (m_pageIndex >= int(m_layout->pages.size())) {
            finishReport();
            return;
        }
        m_page = &m_layout->pages[size_t(m_pageIndex)];
        // The header is held back here because doTitle() puts the report title above it on the
        // first page.
        newPage(true);
        m_phase = Phase::Title;
    }
    void doTitle()
    {
        if (m_page->reportTitle && m_page->reportTitle->visible)
            place(layoutBand(*m_page->reportTitle));
        placePageHeader();
        m_phase = Phase::Body;
        m_bodyIndex = 0;
        m_rowIndex = 0;
        m_groupsOpen = false;
    }
    void doBody()
    {
        if (m_bodyIndex >= m_page->body.size()) {
            m_phase = Phase::Summary;
            return;
        }
        // Open frames mean that the current master row still has details to print, so they go
        // before a new row is taken.
        if (!m_frames.empty()) {
            advanceDetails();
            if (m_frames.empty())
                endMasterRow();
            return;
        }
        const Page::Body& item = m_page->body[m_bodyIndex];
        // m_rowIndex is raised only in endMasterRow(), after the row's details, so this holds once
        // for each body item.
        if (m_rowIndex == 0)
            beginBodyItem(item);
        Cursor& master = m_cursors[size_t(m_masterSlot)];
        const int rows = master.source ? master.source->rowCount() : 0;
        if (m_rowIndex >= rows) {
            if (rows > 0)
                closeGroups(0, rows - 1);
            // With no rows this gives -1, which currentRow() takes as a dataset that is not being
            // walked.
            master.position = rows - 1;  // the summary sees the last row
            ++m_bodyIndex;
            m_rowIndex = 0;
            return;
        }
        doMasterRow(rows);
        advanceDetails();
        if (m_frames.empty())
            endMasterRow();
    }
    void endMasterRow()
    {
        Cursor& master = m_cursors[size_t(m_masterSlot)];
        const int rows = master.source ? master.source->rowCount() : 0;
        ++m_rowIndex;
        if (m_rowIndex >= rows) {
            // Finish right away so the last step closes the groups.
            closeGroups(0, rows - 1);
            master.position = rows - 1;
            ++m_bodyIndex;
            m_rowIndex = 0;
        }
    }
    void doSummary()
    {
        if (m_page->reportSummary && m_page->reportSummary->visible)
            place(layoutBand(*m_page->reportSummary));
        finishPage();
        ++m_pageIndex;
        m_phase = Phase::StartSection;
    }
    // Writes the final count over the marks. The items are found by page and item index, because
    // pointers would not survive the growth of the vectors.
    void finishReport()
    {
        const QString total = QString::number(m_result->pages.size());
        for (auto [page, item] : m_totalPagesItems) {
            PreparedItem& it = m_result->pages[size_t(page)].items[size_t(item)];
            it.text.replace(TotalPagesMark, total);
            // A memo made of one expression also kept its value, which may hold the same mark.
            if (it.value.typeId() == QMetaType::QString)
                it.value = it.value.toString().replace(TotalPagesMark, total);
        }
        m_result->complete = true;
        m_phase = Phase::Done;
    }
    double contentWidth() const { return m_page->width() - m_page->left - m_page->right; }
    // The lowest point a body band may reach. A page 800 high with a bottom margin of 40 and a
    // footer of 30 gives 730.
    double limit() const
    {
        const double footer = m_page->pageFooter && m_page->pageFooter->visible ? m_page->pageFooter->height : 0;
        return m_page->height() - m_page->bottom - footer;
    }
    void newPage(bool sectionStart)
    {
        // The old page is finished first: its footer must be laid out with the old page number and
        // page totals, which are replaced and reset further down.
        if (m_pageOpen)
            finishPage();
        PreparedPage page;
        page.width = m_page->width();
        page.height = m_page->height();
        page.landscape = m_page->landscape;
        // Pages of one layout hold about as much as the page before: room for that at once.
        if (!m_result->pages.empty()) {
            page.items.reserve(m_result->pages.back().items.size());
            page.bands.reserve(m_result->pages.back().bands.size());
        }
        m_result->pages.push_back(std::move(page));
        m_pageOpen = true;
        m_pageNumber = int(m_result->pages.size());
        m_y = m_page->top;
        m_bodyOnPage = false;
        for (AggregateState& a : m_aggregates)
            if (a.def->resetOnPage)
                a.reset();
        if (!sectionStart)
            placePageHeader();
    }
    void placePageHeader()
    {
        // Committed directly: the header belongs to the page just opened and must not wait in a
        // keep block or ask for a page break itself.
        if (m_page->pageHeader && m_page->pageHeader->visible)
            commit(layoutBand(*m_page->pageHeader));
    }
    void finishPage()
    {
        if (!m_pageOpen)
            return;
        if (m_page->pageFooter && m_page->pageFooter->visible) {
            BandCopy footer = layoutBand(*m_page->pageFooter);
            // The footer's lower edge sits on the bottom margin wherever the body stopped, so m_y
            // jumps here instead of running on.
            m_y = m_page->height() - m_page->bottom - footer.height;
            commit(std::move(footer));
        }
        m_pageOpen = false;
    }

    // ---- placing bands ----
    void place(BandCopy&& copy)
    {
        // Inside a keep block the height of the whole is not yet known, so the band waits in
        // m_kept until endKeep().
        if (m_keepDepth > 0) {
            m_kept.push_back(std::move(copy));
            return;
        }
        put(std::move(copy));
    }
    void put(BandCopy&& copy)
    {
        // A break is made only if the page already holds a body band. Otherwise startNewPage could
        // leave a page without content, and a band taller than a page would do the same; such a
        // band goes on the fresh page as it is.
        if (copy.band->startNewPage && m_bodyOnPage)
            newPage(false);
        else if (m_y + copy.height > limit() + Epsilon && m_bodyOnPage)
            newPage(false);
        commit(std::move(copy));
    }
    void commit(BandCopy&& copy)
    {
        PreparedPage& page = m_result->pages.back();
        PreparedBand band;
        band.name = copy.band->name;
        band.type = copy.band->type;
        band.top = m_y;
        band.height = copy.height;
        band.firstItem = int(page.items.size());
        band.itemCount = int(copy.items.size());
        const int pageIdx = int(m_result->pages.size()) - 1;
        for (size_t i = 0; i < copy.items.size(); ++i) {
            PreparedItem& item = copy.items[i];
            item.rect.translate(m_page->left, m_y);
            if (copy.hasTotalPages && item.text.contains(TotalPagesMark))
                m_totalPagesItems.emplace_back(pageIdx, band.firstItem + int(i));
        }
        page.items.insert(page.items.end(), std::make_move_iterator(copy.items.begin()),
                          std::make_move_iterator(copy.items.end()));
        page.bands.push_back(std::move(band));
        // Added after the page break, if there was one, so a row pushed to the next page counts
        // towards that page's total and not the one before.
        for (auto& [agg, value] : copy.pageContributions)
            m_aggregates[size_t(agg)].add(value);
        m_y += copy.height;
        // Header and footer do not count as content, or put() would break again on a page that has
        // only its header.
        if (copy.band->type != Band::Type::PageHeader && copy.band->type != Band::Type::PageFooter)
            m_bodyOnPage = true;
    }
    void beginKeep() { ++m_keepDepth; }
    void endKeep()
    {
        // Blocks nest, and only the end of the outermost one releases the bands.
        if (--m_keepDepth > 0)
            return;
        double total = 0;
        for (const BandCopy& c : m_kept)
            total += c.height;
        // Next comes the room on an empty page. With limit 730, top 40 and a header of 50 it is
        // 640: a block of 200 at y 600 moves to a new page as a whole, while one of 700 stays and
        // is split band by band in put().
        const double headerHeight = m_page->pageHeader && m_page->pageHeader->visible ? m_page->pageHeader->height : 0;
        const double fresh = limit() - m_page->top - headerHeight;
        if (m_bodyOnPage && m_y + total > limit() + Epsilon && total <= fresh + Epsilon)
            newPage(false);
        std::vector<BandCopy> kept;
        kept.swap(m_kept);
        for (BandCopy& c : kept)
            put(std::move(c));
    }

    // ---- body: groups, master rows, details ----
    void beginBodyItem(const Page::Body& item)
    {
        // Lists the groups from the outermost inward. The innermost group with a data band of its
        // own supplies the master band, otherwise the body's master does; one of the two must
        // exist, as it is used unchecked below.
        m_groups.clear();
        const Band* master = item.master.get();
        for (const Group* g = item.group.get(); g; g = g->inner.get()) {
            m_groups.push_back(g);
            if (g->data)
                master = g->data.get();
        }
        m_masterBand = master;
        m_masterSlot = datasetSlot(master->dataset);
        Cursor& c = m_cursors[size_t(m_masterSlot)];
        // Set back because an earlier walk of the same dataset may have left another source, row
        // map or position.
        c.source = c.binding->source.get();
        c.rowMap = nullptr;
        c.position = -1;
        m_keys.assign(m_groups.size(), QVariant());
        m_groupsOpen = false;
        m_lines[master] = 0;
    }
    void setMasterRow(int row) { m_cursors[size_t(m_masterSlot)].position = row; }
    // Closes groups from level `from` inward, with the previous row current.
    void closeGroups(size_t from, int lastRow)
    {
        if (!m_groupsOpen)
            return;
        // Footers show values of the group that ends, so the master cursor goes back to its last
        // row; doMasterRow() moves it on again afterwards.
        setMasterRow(lastRow);
        // Closes the innermost level first. Group totals are still intact here, since they are
        // reset only when the next group opens.
        for (size_t level = m_groups.size(); level-- > from;) {
            const Group* g = m_groups[level];
            if (g->footer && g->footer->visible)
                place(layoutBand(*g->footer));
            if (g->keepTogether)
                endKeep();
        }
        if (from == 0)
            m_groupsOpen = false;
    }
    void doMasterRow(int rows)
    {
        (void)rows;
        const int row = m_rowIndex;
        setMasterRow(row);
        if (!m_groups.empty()) {
            // The conditions are evaluated with the new row current, before closeGroups() moves
            // the cursor back.
            std::vector<QVariant> keys(m_groups.size());
            for (size_t i = 0; i < m_groups.size(); ++i)
                keys[i] = m_groups[i]->condition.evaluate(*this);
            // The outermost changed level decides. From (A, 1) to (A, 2) only the inner group
            // closes and reopens; from (A, 1) to (B, 1) both do, although the inner key is the
            // same.
            size_t changed = m_groups.size();
            if (!m_groupsOpen) {
                changed = 0;
            } else {
                // A change of type, such as from null to a number, counts as a new group without
                // comparing the values.
                for (size_t i = 0; i < m_groups.size(); ++i)
                    if (keys[i].typeId() != m_keys[i].typeId() || compareValues(keys[i], m_keys[i]) != 0) {
                        changed = i;
                        break;
                    }
            }
            if (changed < m_groups.size()) {
                closeGroups(changed, row - 1);
                setMasterRow(row);
                for (size_t level = changed; level < m_groups.size(); ++level) {
                    const Group* g = m_groups[level];
                    // Reset ahead of the header, so that the header does not show the previous
                    // group's totals.
                    for (int agg : m_aggregatesByGroup.value(g->name.toUpper()))
                        m_aggregates[size_t(agg)].reset();
                    if (g->keepTogether)
                        beginKeep();
                    if (g->header && g->header->visible)
                        place(layoutBand(*g->header));
                }
                m_groupsOpen = true;
            }
            m_keys = std::move(keys);
        }
        printDataRow(*m_masterBand, m_masterSlot);
    }
    // Prints the current row of `band` (its cursor positioned); its details follow from
    // advanceDetails(), a row a step.
    void printDataRow(const Band& band, int slot)
    {
        m_line = ++m_lines[&band];
        BandCopy copy;
        // Totals that do not reset by page take the row in before it is laid out, so a running
        // total printed on the row includes it.
        accumulate(band, copy);
        // Opened before the band and closed in advanceDetails() once its details are done, so that
        // a row and its details stay on one page if they fit.
        if (band.keepTogether)
            beginKeep();
        if (band.visible) {
            copy = layoutBand(band, std::move(copy));
            place(std::move(copy));
        }
        // Pushed for a hidden band and for one without details as well, since advanceDetails()
        // closes the row by popping this frame.
        m_frames.push_back({&band, slot});
    }
    // Walks the open rows' details until one more detail row is printed or every open row
    // is done, so that a master row over thousands of detail rows does not make all their
    // pages in one step.
    void advanceDetails()
    {
        while (!m_frames.empty()) {
            Frame& f = m_frames.back();
            if (!f.walk) {
                if (f.next < f.band->details.size()) {
                    const Band& detail = *f.band->details[f.next++];
                    startDetails(detail, f.slot);  // f is gone from here on
                    continue;
                }
                const bool keep = f.band->keepTogether;
                m_frames.pop_back();
                if (keep)
                    endKeep();
                continue;
            }
            if (f.next < size_t(f.rows)) {
                // Taken by value, because printDataRow() pushes a frame and may move the vector
                // that f points into.
                const int row = int(f.next++);
                const Band& band = *f.band;
                const int slot = f.slot;
                m_cursors[size_t(slot)].position = row;
                printDataRow(band, slot);
                return;
            }
            // Back to not walking, so that expressions outside the walk see the dataset's first
            // row again.
            m_cursors[size_t(f.slot)].position = -1;
            // Gives LINE back the number it had before the walk, which a group footer may still
            // print.
            m_line = f.savedLine;
            m_frames.pop_back();
        }
    }
    // Finds the detail rows of `band` under the master's current row and opens their walk.
    void startDetails(const Band& band, int masterSlot)
    {
        const int slot = datasetSlot(band.dataset);
        // A dataset has one cursor, so a detail over its master's dataset would move the master
        // row while it is being printed.
        if (slot == masterSlot)
            throw ReportError(QStringLiteral("Dải %1 lấy chính tập dữ liệu của dải trên").arg(band.name));
        Cursor& c = m_cursors[size_t(slot)];
        const DatasetBinding& b = *c.binding;
        c.held.reset();
        c.rowMap = nullptr;
        c.source = b.source.get();
        int rows = 0;
        // The rows are found in one of three ways, tried in this order: the query callback is
        // asked for this master row, the link fields are matched through an index, or the whole
        // dataset is printed under each master row.
        if (b.query) {
            int masterRow = 0;
            const ReportDataSource* masterSource = currentRow(masterSlot, &masterRow);
            if (masterSource) {
                // c.source is a raw pointer, so held owns the queried source until the next walk
                // of this dataset replaces it.
                c.held = b.query(*masterSource, masterRow);
                c.source = c.held.get();
            } else {
                c.source = nullptr;
            }
            rows = c.source ? c.source->rowCount() : 0;
        } else if (!b.detailFields.isEmpty()) {
            // This call may add a cursor for the linked master; c stays valid because a deque does
            // not move its elements on push_back.
            c.rowMap = &linkedRows(b, slot, masterSlot);
            rows = int(c.rowMap->size());
        } else {
            rows = c.source ? c.source->rowCount() : 0;
        }
        const int saved = m_line;
        m_lines[&band] = 0;
        if (rows == 0 && band.printIfEmpty) {
            c.position = -2;
            m_line = 0;
            if (band.visible)
                place(layoutBand(band));
        }
        // Pushed even with no rows, so that advanceDetails() restores the cursor and the line
        // number in the same way for an empty detail.
        Frame walk{&band, slot};
        walk.walk = true;
        walk.rows = rows;
        walk.savedLine = saved;
        m_frames.push_back(walk);
    }
    const std::vector<int>& linkedRows(const DatasetBinding& b, int slot, int masterSlot)
    {
        // The detail rows are grouped by link key on first use, so a master row costs one lookup
        // in place of a scan. The index is kept for the run, so the detail source must not change
        // meanwhile.
        auto& index = m_linkIndex[slot];
        const ReportDataSource* detail = b.source.get();
        if (!index.built) {
            index.built = true;
            if (detail) {
                std::vector<int> fields;
                for (const QString& f : b.detailFields) {
                    const int i = detail->fieldIndex(f);
                    if (i < 0)
                        throw ReportError(QStringLiteral("Tập dữ liệu %1 không có trường %2").arg(b.name, f));
                    fields.push_back(i);
                }
                for (int r = 0; r < detail->rowCount(); ++r) {
                    QString key;
                    // The separator ends each part, so that (1, 23) and (12, 3) do not run into
                    // the same key.
                    for (int f : fields)
                        key += keyText(detail->value(r, f)) + QChar(0x1f);
                    index.rows[key].push_back(r);
                }
            }
        }
        int mslot = masterSlot;
        if (!b.master.isEmpty())
            mslot = datasetSlot(b.master);
        int masterRow = 0;
        const ReportDataSource* master = currentRow(mslot, &masterRow);
        QString key;
        if (master) {
            // The master fields must match the detail fields in number and order, since the joined
            // keys are compared whole.
            for (const QString& f : b.masterFields) {
                const int i = master->fieldIndex(f);
                if (i < 0)
                    throw ReportError(QStringLiteral("Tập dữ liệu %1 không có trường %2").arg(m_cursors[size_t(mslot)].name, f));
                key += keyText(master->value(masterRow, i)) + QChar(0x1f);
            }
        }
        // Static, so that a reference to it can be returned. References into the index hold as
        // well, because unordered_map does not move its elements.
        static const std::vector<int> none;
        auto it = index.rows.find(key);
        return master && it != index.rows.end() ? it->second : none;
    }
    void accumulate(const Band& band, BandCopy& copy)
    {
        auto it = m_aggregatesByBand.constFind(band.name.toUpper());
        if (it == m_aggregatesByBand.constEnd())
            return;
        for (int idx : *it) {
            AggregateState& a = m_aggregates[size_t(idx)];
            // Condition and expression read the band's current row, so the cursor must already
            // stand on it. An empty condition takes each row.
            if (!a.def->condition.isEmpty() && !isTrue(a.def->condition.evaluate(*this)))
                continue;
            // Count ignores the expression and counts the rows that pass the condition, including
            // those with null fields.
            const QVariant v = a.def->function == Aggregate::Function::Count ? QVariant(1)
                                                                              : a.def->expression.evaluate(*this);
            if (a.def->resetOnPage)
                copy.pageContributions.emplace_back(idx, v);
            else
                a.add(v);
        }
    }

    // ---- laying a band out ----
    const MemoLook* lookFor(const MemoObject& memo)
    {
        // A look is built once for each memo and shared by its items on all pages. m_result owns
        // it, so the pointers in the items hold as long as the result lives, even without the
        // preparer.
        auto it = m_looks.find(&memo);
        if (it != m_looks.end())
            return it->second;
        auto look = std::make_unique<MemoLook>();
        look->objectName = memo.name;
        look->font = memo.font;
        look->frame = memo.frame;
        look->fill = memo.fill;
        if (!memo.styleName.isEmpty()) {
            // The first style of that name overrides only the properties it declares; a name that
            // is not found leaves the memo's own look.
            for (const Style& s : m_layout->styles) {
                if (s.name.compare(memo.styleName, Qt::CaseInsensitive) != 0)
                    continue;
                if (s.hasFamily) look->font.family = s.font.family;
                if (s.hasSize) look->font.size = s.font.size;
                if (s.hasBold) look->font.bold = s.font.bold;
                if (s.hasItalic) look->font.italic = s.font.italic;
                if (s.hasColor) look->font.color = s.font.color;
                if (s.hasFrame) look->frame = s.frame;
                if (s.hasFill) look->fill = s.fill;
                break;
            }
        }
        // The index is 1 for bold plus 2 for italic, the same sum that layoutBand() uses for
        // fontVariant.
        look->fonts[0] = fonts::font(look->font);
        look->fonts[1] = fonts::font(look->font, true, false);
        look->fonts[2] = fonts::font(look->font, false, true);
        look->fonts[3] = fonts::font(look->font, true, true);
        for (const QFont& f : look->fonts)
            look->metrics.emplace_back(f);
        look->hAlign = memo.hAlign;
        look->vAlign = memo.vAlign;
        // Numbers without HTML or rotation are marked to shrink, and are then not wrapped,
        // whatever the memo's own wordWrap says.
        look->shrinkToFit = memo.format.isNumber() && !memo.html && memo.rotation == 0;
        look->wordWrap = memo.wordWrap && !look->shrinkToFit;
        look->html = memo.html;
        look->rotation = memo.rotation;
        look->padding = memo.padding;
        look->format = memo.format;
        const MemoLook* raw = look.get();
        m_result->looks.push_back(std::move(look));
        m_looks.emplace(&memo, raw);
        return raw;
    }
    const GraphicLook* graphicFor(const ObjectBase* object, const FrameSpec* frame)
    {
        // Keyed by the address of the object or, for a band's border, of its frame. Both lie in
        // the layout, which stays alive and in place during the run.
        const void* key = object ? static_cast<const void*>(object) : static_cast<const void*>(frame);
        auto it = m_graphics.find(key);
        if (it != m_graphics.end())
            return it->second;
        auto g = std::make_unique<GraphicLook>();
        if (frame)
            g->frame = *frame;
        if (object && object->kind() == ObjectBase::Kind::Line) {
            const auto& l = static_cast<const LineObject&>(*object);
            g->lineWidth = l.widthPt;
            g->lineStyle = l.style;
            g->color = l.color;
        } else if (object && object->kind() == ObjectBase::Kind::Picture) {
            const auto& p = static_cast<const PictureObject&>(*object);
            g->image = p.image;
            g->keepAspect = p.keepAspect;
        }
        const GraphicLook* raw = g.get();
        m_result->graphics.push_back(std::move(g));
        m_graphics.emplace(key, raw);
        return raw;
    }
    BandCopy layoutBand(const Band& band, BandCopy copy = {})
    {
        // Positions are relative to the band and nothing is put on the page yet, so the result can
        // be measured, kept back or moved to another page. The height starts at the designed value
        // and only grows.
        copy.band = &band;
        copy.items.reserve(band.objects.size() + 1);
        double height = band.height;
        std::vector<size_t> maxStretch;
        for (const ObjectPtr& obj : band.objects) {
            if (!obj->visible)
                continue;
            PreparedItem item;
            item.rect = QRectF(obj->x, obj->y, obj->w, obj->h);
            switch (obj->kind()) {
            case ObjectBase::Kind::Memo: {
                const auto& memo = static_cast<const MemoObject&>(*obj);
                const MemoLook* look = lookFor(memo);
                item.kind = PreparedItem::Kind::Text;
                item.look = look;
                m_sawTotalPages = false;
                fillText(memo, item);
                copy.hasTotalPages |= m_sawTotalPages;
                // The first rule that holds wins. It is settled before the text is measured, since
                // a bold text may need more lines.
                for (const MemoObject::Highlight& rule : memo.highlights)
                    if (isTrue(rule.condition.evaluate(*this))) {
                        item.fontVariant = quint8((rule.bold ? 1 : 0) + (rule.italic ? 2 : 0));
                        break;
                    }
                if (memo.stretch == Stretch::Actual && memo.rotation == 0) {
                    const double inner = std::max(0.0, memo.w - 2 * memo.padding);
                    // For a memo 60 wide with padding 2 the text gets 56. A measured height of 30
                    // then needs 34, so a memo 20 high grows to 34; one already higher keeps its
                    // height.
                    const double needed = m_measure.height(look->fonts[item.fontVariant], look->metrics[item.fontVariant], item.text,
                                                           inner, look->wordWrap, memo.html) + 2 * memo.padding;
                    if (needed > item.rect.height())
                        item.rect.setHeight(needed);
                } else if (memo.stretch == Stretch::Max) {
                    // This is the index the item gets when it is pushed below; its height has to
                    // wait until the band's final height is known.
                    maxStretch.push_back(copy.items.size());
                }
                break;
            }
            case ObjectBase::Kind::Line:
                item.kind = PreparedItem::Kind::Line;
                item.graphic = graphicFor(obj.get(), nullptr);
                break;
            case ObjectBase::Kind::Picture:
                item.kind = PreparedItem::Kind::Picture;
                item.graphic = graphicFor(obj.get(), nullptr);
                break;
            }
            if (item.kind != PreparedItem::Kind::Line)
                height = std::max(height, item.rect.bottom());
            copy.items.push_back(std::move(item));
        }
        // An item with its top at 10 in a band that grew to 44 gets a height of 34, unless it was
        // higher already.
        for (size_t i : maxStretch) {
            QRectF& r = copy.items[i].rect;
            r.setHeight(std::max(r.height(), height - r.top()));
        }
        if (band.frame.any()) {
            PreparedItem frame;
            frame.kind = PreparedItem::Kind::Frame;
            frame.rect = QRectF(0, 0, contentWidth(), height);
            frame.graphic = graphicFor(nullptr, &band.frame);
            copy.items.push_back(std::move(frame));
        }
        copy.height = height;
        return copy;
    }
    void fillText(const MemoObject& memo, PreparedItem& item)
    {
        // A memo of a single expression keeps the raw value beside the formatted text; one with
        // several parts keeps the text alone.
        if (memo.parts.size() == 1 && memo.parts[0].expression) {
            const QVariant v = memo.parts[0].expression->evaluate(*this);
            item.text = memo.format.apply(v);
            item.value = v;
            return;
        }
        QString text;
        for (const MemoObject::Part& part : memo.parts) {
            if (part.expression)
                text += memo.format.apply(part.expression->evaluate(*this));
            else
                text += part.literal;
        }
        item.text = text;
    }

    std::shared_ptr<const Layout> m_layout;
    DatasetBindings m_bindings;
    std::shared_ptr<PreparedReport> m_result;

    std::deque<Cursor> m_cursors;  // stable addresses while slots are added
    std::vector<const Variable*> m_variables;
    QHash<QString, int> m_variableIndex;
    std::vector<AggregateState> m_aggregates;
    QHash<QString, int> m_aggregateIndex;
    QHash<QString, std::vector<int>> m_aggregatesByBand, m_aggregatesByGroup;
    struct LinkIndex {
        bool built = false;
        std::unordered_map<QString, std::vector<int>> rows;
    };
    std::unordered_map<int, LinkIndex> m_linkIndex;
    std::unordered_map<const MemoObject*, const MemoLook*> m_looks;
    std::unordered_map<const void*, const GraphicLook*> m_graphics;
    std::unordered_map<const Band*, int> m_lines;
    std::vector<std::pair<int, int>> m_totalPagesItems;
    fonts::TextMeasure m_measure;

    Phase m_phase = Phase::StartSection;
    int m_pageIndex = 0;
    const Page* m_page = nullptr;
    bool m_pageOpen = false;
    // Counts on across layout pages and does not restart with a section.
    int m_pageNumber = 0;
    double m_y = 0;
    bool m_bodyOnPage = false;
    int m_keepDepth = 0;
    std::vector<BandCopy> m_kept;
    // The data rows whose details are still to print, and the detail walks under them,
    // innermost last: a printed row goes on with its next detail band, a walk with its next
    // row.
    struct Frame {
        const Band* band = nullptr;
        int slot = -1;
        bool walk = false;
        size_t next = 0;  // a row: its next detail band; a walk: its next row
        int rows = 0;
        int savedLine = 0;  // a walk: the line it gives back when done
    };
    std::vector<Frame> m_frames;

    size_t m_bodyIndex = 0;
    int m_rowIndex = 0;
    std::vector<const Group*> m_groups;
    const Band* m_masterBand = nullptr;
    int m_masterSlot = -1;
    // Keys of the open groups, one for each level of m_groups; they are compared only while
    // m_groupsOpen is set.
    std::vector<QVariant> m_keys;
    bool m_groupsOpen = false;
    int m_line = 0;
    int m_variableDepth = 0;
    bool m_sawTotalPages = false;
    bool m_wholeRun = false;
};

ReportPreparer::ReportPreparer(std::shared_ptr<const Layout> layout, DatasetBindings bindings)
    : d(std::make_unique<Impl>(std::move(layout), std::move(bindings)))
{
}

// Defined here, where Impl is complete, because the unique_ptr has to delete it.
ReportPreparer::~ReportPreparer() = default;

bool ReportPreparer::step() { return d->step(); }

void ReportPreparer::runUntilPages(int pages)
{
    // Stops early if the report ends with fewer pages. The page after the last one asked for may
    // already be started.
    while (!d->complete() && d->finished() < pages)
        d->step();
}

void ReportPreparer::runToEnd()
{
    while (d->step()) {}
}

bool ReportPreparer::isComplete() const { return d->complete(); }

std::shared_ptr<PreparedReport> ReportPreparer::result() const { return d->result(); }

int ReportPreparer::finishedPages() const { return d->finished(); }

bool ReportPreparer::needsWholeRun() const { return d->needsWholeRun(); }

// The preparer must not be null. m_pages is set from m_preparation, which therefore has to be
// declared before it in the class.
ReportPages::ReportPages(std::shared_ptr<ReportPreparer> preparation)
    : m_preparation(std::move(preparation)), m_pages(m_preparation->result())
{
    // Without the need for a whole run, one finished page is enough to start with; the rest can be
    // made through preparation() or whole().
    if (m_preparation->needsWholeRun())
        m_preparation->runToEnd();
    else
        m_preparation->runUntilPages(1);
    // Nothing is left to make, so the preparer is let go and the pages live on through m_pages.
    if (m_preparation->isComplete())
        m_preparation.reset();
}

ReportPages::ReportPages(std::shared_ptr<PreparedReport> pages) : m_pages(std::move(pages)) {}

std::shared_ptr<PreparedReport> ReportPages::whole() const
{
    // Returns only when the last page is made. The pages are added to the same object that m_pages
    // has held from the start.
    if (m_preparation)
        m_preparation->runToEnd();
    return m_pages;
}

std::shared_ptr<ReportPreparer> ReportPages::preparation() const
{
    return m_preparation && !m_preparation->isComplete() ? m_preparation : nullptr;
}

}  // namespace orv::report

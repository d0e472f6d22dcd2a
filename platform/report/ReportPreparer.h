#pragma once

#include "platform/report/Layout.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataSource.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace orv::report {

/// A dataset as bound to a layout name, with its optional master link.
struct DatasetBinding {
    QString name;            ///< the layout's name, as bound
    DataSourcePtr source;    ///< all rows (may be null when `query` supplies them)
    QString master;          ///< master dataset of a field link; empty = the enclosing band's
    QStringList masterFields, detailFields;  ///< field link: detail rows whose fields equal the master's
    DetailQuery query;       ///< or: rows re-queried for each master row
};

/// Keyed by the upper-cased dataset name.
using DatasetBindings = QHash<QString, DatasetBinding>;

/// Lays the bands of a layout out into pages over the bound datasets. Work goes in steps
/// (one master row with its group bands, one detail row, or one fixed band) so that a
/// preview can show the first page before the last is made, however many details a master
/// row has; the layout must not change meanwhile.
class ReportPreparer {
public:
    ReportPreparer(std::shared_ptr<const Layout> layout, DatasetBindings bindings);
    ~ReportPreparer();
    ReportPreparer(const ReportPreparer&) = delete;
    ReportPreparer& operator=(const ReportPreparer&) = delete;

    /// Does one step; false once the report is complete. Throws ReportError (an unbound
    /// dataset, an unknown field or name).
    bool step();
    /// Steps until `pages` pages are finished or the report is complete.
    void runUntilPages(int pages);
    void runToEnd();
    bool isComplete() const;
    /// Finished pages so far (all of them once complete).
    std::shared_ptr<PreparedReport> result() const;
    /// Finished pages so far.
    int finishedPages() const;
    /// Whether no page may be shown before the last is made: the layout says so, or a memo
    /// prints the page count ("Trang 1/N"), which only the whole run settles.
    bool needsWholeRun() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

/// The pages of one run, made as they are asked for: a preview takes the preparation and
/// shows page 1 while it makes the rest; whoever reads the pages through `*` or `->`
/// (printing, exports, tests) gets every page, made first where they are not yet.
class ReportPages {
public:
    ReportPages() = default;
    /// Over a started preparation: makes its first page now (the whole run when the layout
    /// needs it), so that a layout that cannot be prepared raises here (ReportError).
    explicit ReportPages(std::shared_ptr<ReportPreparer> preparation);
    /// Over pages made already.
    explicit ReportPages(std::shared_ptr<PreparedReport> pages);

    explicit operator bool() const { return bool(m_pages); }
    /// Every page, prepared to the end first.
    const PreparedReport& operator*() const { return *whole(); }
    const PreparedReport* operator->() const { return whole().get(); }
    std::shared_ptr<PreparedReport> whole() const;
    /// The pages made so far, without making more.
    std::shared_ptr<PreparedReport> madeSoFar() const { return m_pages; }
    /// The preparation while pages are left to make; null once whole or stopped.
    std::shared_ptr<ReportPreparer> preparation() const;
    /// Makes no further page (the rows it reads are going away): what was made stays.
    void stop() { m_preparation.reset(); }

private:
    std::shared_ptr<ReportPreparer> m_preparation;
    std::shared_ptr<PreparedReport> m_pages;
};

}  // namespace orv::report

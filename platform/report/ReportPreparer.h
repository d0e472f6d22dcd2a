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
/// (one master row with its groups and details, or one fixed band) so that a preview can
/// show the first page before the last is made; the layout must not change meanwhile.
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

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace orv::report

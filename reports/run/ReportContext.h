#pragma once

#include "platform/report/ReportDataSource.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace orv::data { class Dataset; }
struct ReportPlan;

/// What a plan's fetch returned: one dataset per table, in the plan's order (an executed call
/// gives an empty one, a table kept encoded none), and the rows of the tables kept encoded by
/// their names.
struct FetchedTables {
    std::vector<std::shared_ptr<orv::data::Dataset>> datasets;
    std::vector<std::pair<QString, orv::report::DataSourcePtr>> encoded;
};

/// What a report run needs of the logged-on session: the unit and year, the names and
/// signatures it prints, and the fetch of a plan's statements. The program's context reads
/// the main data module (reports/DataModuleReportContext); tests give a fake.
class ReportContext {
public:
    virtual ~ReportContext() = default;

    /// The logged-on unit's code (PMA_DV2 of every statement).
    virtual QString unit() const = 0;
    /// The chosen subordinate unit of a consolidated report; empty for none.
    virtual QString subordinateUnit() const = 0;
    /// The working year.
    virtual int year() const = 0;
    /// The full name of the logged-on user, printed as the preparer's name.
    virtual QString preparer() const = 0;
    /// The unit's name lines TEN1 and TEN2.
    virtual QString unitName1() const = 0;
    virtual QString unitName2() const = 0;
    /// The unit's system variable `name`; empty when there is none.
    virtual QString sysvar(const QString& name) const = 0;
    /// Runs the plan's statements as its Fetch says and returns their tables. A failure
    /// raises with the server's text (or, behind the wait window, after showing it); nothing
    /// is returned.
    virtual FetchedTables fetch(const ReportPlan& plan) = 0;
};

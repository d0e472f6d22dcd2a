#pragma once

#include "platform/report/ReportPreparer.h"
#include "reports/run/ReportContext.h"
#include "reports/run/ReportPlan.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class ReportContext;
namespace orv::data { class Dataset; class MemTable; }
namespace orv::report { class Report; class PreparedReport; }

/// What one run produced: its pages (none when the plan prepares none; the first made, the
/// rest made when the preview or a reader asks) and the tables it fetched, by their names,
/// with the header row table as "dbf2", which the pages read as they are made.
struct ReportResult {
    orv::report::ReportPages pages;
    std::vector<std::pair<QString, std::shared_ptr<orv::data::Dataset>>> tables;
    /// The rows of the tables kept encoded (ReportTable::keptEncoded), by their names.
    std::vector<std::pair<QString, orv::report::DataSourcePtr>> encodedTables;

    /// The table `name` (matched without case); null when the run had none of that name.
    orv::data::Dataset* table(const QString& name) const;
    /// The rows of the table `name` kept encoded (matched without case); null when none.
    orv::report::DataSourcePtr encodedTable(const QString& name) const;
};

/// The steps of a report run after the layout is loaded, in their order: fetch the plan's
/// statements and bind their rows to the layout's datasets, write the title, period,
/// description, legal-form and money-unit texts and the header row, show the page variant,
/// prepare the first page. Also the layout steps of the preparation (restyle, signatures). A
/// memo, style, variable or page the layout lacks is skipped. Main thread; no widgets.
class ReportRun {
public:
    ReportRun(ReportContext& context, orv::report::Report& report) : m_context(context), m_report(report) {}

    /// Runs `plan` over the loaded layout. A failed fetch or virtual table raises before any
    /// text is written; a layout that cannot be prepared raises ReportError.
    ReportResult run(const ReportPlan& plan);

    // --- the layout preparation -----------------------------------------------------------
    /// What every run does to a layout it has just loaded, before the plan: restyle() and
    /// writeSignatures(), in that order.
    void prepareLayout();
    /// The named styles the run prints with: Times New Roman, the unit names 12 and 13
    /// points bold, the detail rows with a dotted bottom line.
    void restyle();
    /// The unit names (TEN1 upper-cased, TEN2, also txtTEN_CQ12 and txtTEN_CQ22 of a second
    /// page) and the signature block from the unit's system variables and the preparer's name,
    /// both sets.
    void writeSignatures();

    // --- the steps of a run -----------------------------------------------------------------
    FetchedTables fetch(const ReportPlan& plan);
    /// Binds the fetched tables to their layout datasets, with their detail links.
    void bind(const ReportPlan& plan, const std::vector<std::shared_ptr<orv::data::Dataset>>& tables);
    /// Opens the plan's virtual tables over the result's tables, adds them to it and binds them
    /// to their layout datasets. A statement that fails raises its DataError.
    void openVirtualTables(const ReportPlan& plan, ReportResult& result);
    void writeTitle(const QString& title);
    void writePeriod(const QString& line, const QString& second);
    void writeDescription(const QString& lines);
    void writeLegalForm(int number, int assetClass);
    void writeMoneyUnit(bool thousands);
    /// The one-row header table: TEN_CQ2 := the unit's second name, TEN_CQX := its code,
    /// then `fields`; bound as "rDBF2".
    std::shared_ptr<orv::data::MemTable> writeHeaderRow(const QVector<std::pair<QString, QString>>& fields);
    void showPage(const QString& shown, const QString& hidden);

    /// Declares the fields of a header row table.
    static void defineHeaderRow(orv::data::MemTable& dbf2);

private:
    ReportContext& m_context;
    orv::report::Report& m_report;
};

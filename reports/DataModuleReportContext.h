#pragma once

#include "reports/run/ReportContext.h"

class TTSDMDF;

/// The report context of the logged-on session: the main data module's unit, year, user,
/// unit names and system variables, and the fetch of a plan through its middleware client:
/// one multi-query request of memory tables (`qMDS`) or one client query per table, behind
/// the wait window when the plan asks for it (a failure is then shown there and the run
/// ends silently).
class DataModuleReportContext : public ReportContext {
public:
    explicit DataModuleReportContext(TTSDMDF& dm, QString subordinateUnit = {})
        : m_dm(dm), m_subordinate(std::move(subordinateUnit))
    {
    }

    QString unit() const override;
    QString subordinateUnit() const override { return m_subordinate; }
    int year() const override;
    QString preparer() const override;
    QString unitName1() const override;
    QString unitName2() const override;
    QString sysvar(const QString& name) const override;
    FetchedTables fetch(const ReportPlan& plan) override;

private:
    QString unitName(const char* field) const;

    TTSDMDF& m_dm;
    QString m_subordinate;
};

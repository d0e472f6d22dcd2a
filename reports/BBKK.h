#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeRow.h"
#include "reports/BaseRP.h"
#include "reports/FilterFrame.h"
#include "reports/plans/InventoryRecord.h"

#include <functional>

namespace Ui { class TBBKKFORM; }

/// The fixed-asset inventory record: every asset the unit and the units below it hold on
/// 31 December of the working year, written into a new workbook of the temporary folder from
/// the template XLS/BBKK.XLS and opened; no layout, no preview.
class TBBKKFORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TBBKKFORM(QWidget* owner = nullptr);
    ~TBBKKFORM() override;

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    CodeRow* groupRow() const { return m_filters[0].row; }
    CodeRow* departmentRow() const { return m_filters[1].row; }
    CodeRow* usingUnitRow() const { return m_filters[2].row; }

    /// Gives a whole number from 0 to n - 1 for the workbook's name; tests replace it.
    std::function<int(int)> nameDraw;
    /// The workbook the last run wrote; empty before one.
    QString lastWorkbook() const { return m_lastWorkbook; }

    /// The filters as the boxes hold them now.
    InventoryRecordFilter filter() const;

protected:
    /// qBD as one client query, and the header row with the signatures, title and department.
    ReportPlan plan() override;
    /// Fills the template into a new file behind the wait window, then opens it.
    void deliver(const ReportResult& result) override;
    bool loadsLayout() const override { return false; }
    void FormCreate() override;

private:
    Ui::TBBKKFORM* ui;
    QVector<FilterRow> m_filters;
    QString m_lastWorkbook;
};

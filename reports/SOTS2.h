#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeRow.h"
#include "reports/BaseRP.h"
#include "reports/FilterFrame.h"

#include <functional>

namespace Ui { class TSOTS2FORM; }

/// The asset book of the working year: every asset of the unit held on 1 January or entering
/// in the year, filtered by group, managing unit and using unit, with its voucher, cost, the
/// year's wear, the wear of earlier years and, for one disposed of in the year, its write-off.
/// pso_ts2 fills the asset and change tables the same request reads back; the time the request
/// took is shown before the preview.
class TSOTS2FORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TSOTS2FORM(QWidget* owner = nullptr);
    ~TSOTS2FORM() override;

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    CodeRow* groupRow() const { return m_filters[0].row; }
    CodeRow* departmentRow() const { return m_filters[1].row; }
    CodeRow* usingUnitRow() const { return m_filters[2].row; }

    /// A monotonic clock in milliseconds that times the request (tests replace it).
    std::function<qint64()> clock;

    /// "H hours, M minutes, S seconds, MS miliseconds" for `ms` milliseconds.
    static QString elapsedText(qint64 ms);

    ReportPlan plan() override;

protected:
    void FormCreate() override;
    /// The preview, then every table of the run closed.
    void deliver(const ReportResult& result) override;

private:
    Ui::TSOTS2FORM* ui;
    QVector<FilterRow> m_filters;
};

#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeRow.h"
#include "reports/BaseRP.h"
#include "reports/FilterFrame.h"

namespace Ui { class TBCTG2FORM; }

/// The increase and decrease report of the working year by account: each account that moved
/// (increase, decrease or wear) with, under it, the assets booked to it, from pbctg2x.
class TBCTG2FORM : public TBASERPForm {
    Q_OBJECT
public:
    explicit TBCTG2FORM(QWidget* owner = nullptr);
    ~TBCTG2FORM() override;

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    CodeRow* groupRow() const { return m_filters[0].row; }
    CodeRow* departmentRow() const { return m_filters[1].row; }
    CodeRow* usingUnitRow() const { return m_filters[2].row; }

    /// The asset rows of the table `lines` (those meeting `condition`, all when empty): an
    /// asset's lines under one account and one set of descriptive columns as one row, each
    /// figure summed, its year-end figures from the opening and the movements.
    static QString assetRows(const QString& lines, const QString& condition = {});

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TBCTG2FORM* ui;
    QVector<FilterRow> m_filters;
};

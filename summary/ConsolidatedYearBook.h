#pragma once

#include "reports/BaseRP.h"
#include "reports/EveryGroupList.h"
#include "reports/FilterFrame.h"

class QLineEdit;

/// What the consolidated asset books and report by account share beside the report base: the
/// group box over every group of every class (the menu gives these reports no class; F5 opens
/// the list also on a blank box unless the form turns it off), the subordinate-unit box (a
/// blank box opens nothing), both rows' description
/// lines "Loại tài sản: " and "Đơn vị: ", and the virtual queries that print each asset's row
/// with its change rows under it.
class ConsolidatedYearBookForm : public TBASERPForm {
    Q_OBJECT
public:
    using TBASERPForm::TBASERPForm;

    /// The list behind the group box.
    EveryGroupList qdDMLTS_ALL;

    CodeRow* groupRow() const { return m_rows.value(0).row; }
    CodeRow* unitRow() const { return m_rows.value(1).row; }

protected:
    /// Makes the two code rows, PMA_LTS and PMA_DVCD, in that order; F5 in the blank group box
    /// opens its list when `groupF5OnBlank`.
    void hostBoxes(QLineEdit* groupCode, QLineEdit* groupName, QLineEdit* unitCode, QLineEdit* unitName,
                   bool groupF5OnBlank = true);
    /// The system variables read afresh, `catalogs` reopened for the working unit, the unit
    /// list of the subtree and the group list opened.
    void openBookForm(std::initializer_list<ClientQuery*> catalogs);
    /// The rows' parameters and lines.
    FilterValues filters() const { return valuesOf(m_rows); }
    /// The parameters of the books' functions: PNAM and PMA_DV2 of the session, PMA_PB,
    /// PMA_DVSD and PMA_CLK never set (NULL), then the boxes'.
    void bindCall(SqlStatement& call) const;
    /// The lines of the filled boxes, joined by a carriage return; no class line.
    QString description() const;
    /// qvBD, every column of `source`'s change rows (`changeRows`, an SQL condition) of the
    /// current qvTS asset (its unit and ID_TS), bound as rBD. It runs in qvTS's database, which
    /// must read `source` indexed on ID_TS.
    static void addChangeRows(ReportPlan& plan, const QString& source, const QString& changeRows);

private:
    QVector<FilterRow> m_rows;
};

#pragma once

#include "reports/BaseRP.h"
#include "summary/plans/SummaryPlans.h"
#include "summary/plans/VehicleSummary.h"

#include <QDate>

class FilterFrame;
class QComboBox;
class QLineEdit;

/// What the summary forms share beside the report base: the as-of box "Đến ngày" (empty at
/// first, no year check when it is left), the comparison box with its two amounts, and the
/// catalogs reopened for the unit when the form is created.
class SummaryForm : public TBASERPForm {
    Q_OBJECT
public:
    using TBASERPForm::TBASERPForm;

protected:
    /// The system variables, then `catalogs` reopened for the working unit; `asOfBox` takes
    /// dates as they are typed and stays empty.
    void openAsOfForm(std::initializer_list<ClientQuery*> catalogs, QLineEdit* asOfBox);
    /// The groups of the class and of one asset-type group, `PPHAN_LOAI` and `PLOAI_TS`,
    /// which the menu reopens.
    static QString groupsOfOneType();
    /// Takes a filter frame: its group catalog is named for the menu ("fma.qdDMLTS") and
    /// closes with the form; it lists what the frame lists (every group of the class).
    void useFrame(FilterFrame* frame);
    /// As useFrame, the catalog listing one asset-type group.
    void useOneTypeFrame(FilterFrame* frame);
    /// The create step of a form with the single-unit frame: the frame's catalogs reopened
    /// for the unit, all forces, and the as-of box.
    void openFrameForm(QLineEdit* asOfBox);
    /// The create step of a consolidated form: the units of the subtree of the working unit,
    /// all forces, and the as-of box.
    void openConsolidatedForm(QLineEdit* asOfBox);
    /// The box's date, or 31 December of the working year when it holds none.
    QDate asOf(const QLineEdit* asOfBox) const;
    /// Leaving `mode` enables the amounts its item uses and moves the cursor on; "Bỏ qua"
    /// sends it to `otherwise` when that box can take it.
    void watchComparison(QComboBox* mode, QLineEdit* amount1, QLineEdit* amount2, QWidget* otherwise);
    /// The comparison's item index; -1 for a typed text that is none of the items.
    static int comparisonIndex(const QComboBox* mode);
    /// The run's inputs: the working unit, the as-of date, the class, the filter rows' `codes`,
    /// the comparison watched and its amounts, and the money unit ("Nghìn đồng" first).
    SummaryInputs inputs(const QLineEdit* asOfBox, const QComboBox* moneyUnit, FilterValues codes) const;
    /// The vehicle query's filters from the same boxes, the kind and class of the menu's row.
    VehicleSummaryFilter vehicleFilter(const QLineEdit* asOfBox, FilterValues codes, bool consolidated) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void reopenForces();

    QComboBox* m_mode = nullptr;
    QLineEdit* m_amount1 = nullptr;
    QLineEdit* m_amount2 = nullptr;
    QWidget* m_otherwise = nullptr;
};

#pragma once

#include "framework/client/ClientQuery.h"
#include "reports/FilterFrame.h"
#include "summary/SummaryForm.h"

class QComboBox;
namespace Ui { class TM4FORM; }

/// The summary form of the unit's houses (forms 4A, 4B, 4C by class): every house held on the
/// as-of date with its grade, floors, cost by source, wear and residual value, from
/// pv_du_ts_nha, filtered by cost, asset group and managing unit.
class TM4FORM : public SummaryForm {
    Q_OBJECT
public:
    explicit TM4FORM(QWidget* owner = nullptr);
    ~TM4FORM() override;

    /// The house groups of the class (asset-type group 2), which the menu reopens.
    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    CodeRow* groupRow() const { return m_filters[0].row; }
    CodeRow* departmentRow() const { return m_filters[1].row; }

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TM4FORM* ui;
    AsOfBox* m_asOf;
    AmountBoxes* m_comparison;
    QVector<FilterRow> m_filters;
};

#pragma once

#include "framework/client/ClientQuery.h"
#include "summary/SummaryForm.h"
#include "summary/plans/VehicleSummary.h"

class QComboBox;
class Tmaf;
namespace Ui { class TM5FORM; }

/// The summary form of the unit's vehicles: cars (forms 5A, 5B, 5C) or motorbikes (6B, 6C),
/// every one held on the as-of date with its technical data, cost by source, wear and
/// residual value, computed by one client query of its own (VehicleSummary).
class TM5FORM : public SummaryForm {
    Q_OBJECT
public:
    explicit TM5FORM(QWidget* owner = nullptr);
    ~TM5FORM() override;

    /// The vehicle groups of the class and of one asset-type group, which the menu reopens.
    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    QLineEdit* txtNgay2() const;
    QComboBox* cboLocTien() const;
    QLineEdit* txtTien1() const;
    QLineEdit* txtTien2() const;
    Tmaf* fma() const;

    /// The filters as the boxes hold them now.
    VehicleSummaryFilter filter() const;

protected:
    ReportPlan plan() override;
    void FormCreate() override;

private:
    Ui::TM5FORM* ui;
    AsOfBox* m_asOf;
    AmountBoxes* m_comparison;
};

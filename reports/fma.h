#pragma once

#include "reports/FilterFrame.h"

namespace Ui { class Tmaf; }

/// The filter frame of the single-unit reports: asset group, managing unit, force, using
/// unit and the two tracked objects, each a code row over its catalog.
class Tmaf : public FilterFrame {
    Q_OBJECT
public:
    explicit Tmaf(QWidget* parent = nullptr);
    ~Tmaf() override;

    QLineEdit* txtMa_LTS() const;
    QLineEdit* txtMa_Pb() const;
    QLineEdit* txtMa_LL() const;
    QLineEdit* txtMA_DVSD() const;
    QLineEdit* txtMa_Dt1() const;
    QLineEdit* txtMa_Dt2() const;

private:
    Ui::Tmaf* ui;
};

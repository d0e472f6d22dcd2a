#pragma once

#include "reports/FilterFrame.h"

namespace Ui { class Tmathf; }

/// The filter frame of the consolidated reports: asset group, subordinate unit and force.
class Tmathf : public FilterFrame {
    Q_OBJECT
public:
    explicit Tmathf(QWidget* parent = nullptr);
    ~Tmathf() override;

    QLineEdit* txtMa_LTS() const;
    QLineEdit* txtMa_Dvcd() const;
    QLineEdit* txtMa_LL() const;

private:
    Ui::Tmathf* ui;
};

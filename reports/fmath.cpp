/*
 * Sets up the consolidated counterpart of the single-unit frame, with three rows and the
 * subordinate unit in place of the managing one.
 */
#include "reports/fmath.h"
#include "ui_fmath.h"

Tmathf::Tmathf(QWidget* parent) : FilterFrame(parent), ui(new Ui::Tmathf)
{
    ui->setupUi(this);
    // The same object name as Tmaf's, so a lookup by name works for either frame.
    setObjectName(QStringLiteral("fma"));
    using namespace FilterDimensions;
    setRows({
        filterRow(this, Group, ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, SubordinateUnit, ui->txtMa_Dvcd, ui->txtTen_Dvcd),
        filterRow(this, Force, ui->txtMa_LL, ui->txtTen_LL),
    });
}

Tmathf::~Tmathf() { delete ui; }

QLineEdit* Tmathf::txtMa_LTS() const { return ui->txtMa_LTS; }
QLineEdit* Tmathf::txtMa_Dvcd() const { return ui->txtMa_Dvcd; }
QLineEdit* Tmathf::txtMa_LL() const { return ui->txtMa_LL; }

/*
 * Ties each code box and its name box to a filter dimension and hands the rows to FilterFrame,
 * which the report forms then ask for values.
 */
#include "reports/fma.h"
#include "ui_fma.h"

Tmaf::Tmaf(QWidget* parent) : FilterFrame(parent), ui(new Ui::Tmaf)
{
    // Creates the boxes, so it must precede setRows(), which takes their pointers.
    ui->setupUi(this);
    setObjectName(QStringLiteral("fma"));
    using namespace FilterDimensions;
    setRows({
        filterRow(this, Group, ui->txtMa_LTS, ui->txtTen_Lts, &qdDMLTS),
        filterRow(this, ManagingUnit, ui->txtMa_Pb, ui->txtTen_Pb),
        filterRow(this, Force, ui->txtMa_LL, ui->txtTen_LL),
        filterRow(this, UsingUnit, ui->txtMA_DVSD, ui->txtTEN_DVSD),
        filterRow(this, TrackedObject1, ui->txtMa_Dt1, ui->txtTen_Dt1),
        filterRow(this, TrackedObject2, ui->txtMa_Dt2, ui->txtTen_Dt2),
    });
}

// Frees only the struct of pointers; the widgets are children of the frame and go with it.
Tmaf::~Tmaf() { delete ui; }

QLineEdit* Tmaf::txtMa_LTS() const { return ui->txtMa_LTS; }
QLineEdit* Tmaf::txtMa_Pb() const { return ui->txtMa_Pb; }
QLineEdit* Tmaf::txtMa_LL() const { return ui->txtMa_LL; }
QLineEdit* Tmaf::txtMA_DVSD() const { return ui->txtMA_DVSD; }
QLineEdit* Tmaf::txtMa_Dt1() const { return ui->txtMa_Dt1; }
QLineEdit* Tmaf::txtMa_Dt2() const { return ui->txtMa_Dt2; }

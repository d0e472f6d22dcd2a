#include "reports/fma.h"
#include "ui_fma.h"

#include "core/TSDMD.h"

Tmaf::Tmaf(QWidget* parent) : FilterFrame(parent), ui(new Ui::Tmaf)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fma"));
    addRow(ui->txtMa_LTS, ui->txtTen_Lts, QStringLiteral("LuLTS"), &qdDMLTS, QStringLiteral("Chọn nhóm tài sản"), QStringLiteral("PMA_LTS"), QStringLiteral("Nhóm tài sản: "));
    addRow(ui->txtMa_Pb, ui->txtTen_Pb, QStringLiteral("LuPB"), &TSDMDF->qdDmpb, QStringLiteral("Chọn đơn vị quản lý"), QStringLiteral("PMA_PB"), QStringLiteral("Đơn vị quản lý: "));
    addRow(ui->txtMa_LL, ui->txtTen_LL, QStringLiteral("luLL"), &TSDMDF->qdDMLL, QStringLiteral("Chọn lực lượng"), QStringLiteral("PMA_LL"), QStringLiteral("Lực lượng: "));
    addRow(ui->txtMA_DVSD, ui->txtTEN_DVSD, QStringLiteral("luDVTS"), &TSDMDF->qdDMDVTS,
           QStringLiteral("Chọn đối tượng sử dụng"), QStringLiteral("PMA_DVSD"), QStringLiteral("Đối tượng sử dụng: "));
    addRow(ui->txtMa_Dt1, ui->txtTen_Dt1, QStringLiteral("luDT1"), &TSDMDF->qdDMDT1,
           QStringLiteral("Chọn đối tượng theo dõi 1"), QStringLiteral("PMA_DT1"), QStringLiteral("Đối tượng theo dõi 1: "));
    addRow(ui->txtMa_Dt2, ui->txtTen_Dt2, QStringLiteral("luDT2"), &TSDMDF->qdDmdt2,
           QStringLiteral("Chọn đối tượng theo dõi 2"), QStringLiteral("PMA_DT2"), QStringLiteral("Đối tượng theo dõi 2: "));
}

Tmaf::~Tmaf() { delete ui; }

QLineEdit* Tmaf::txtMa_LTS() const { return ui->txtMa_LTS; }
QLineEdit* Tmaf::txtMa_Pb() const { return ui->txtMa_Pb; }
QLineEdit* Tmaf::txtMa_LL() const { return ui->txtMa_LL; }
QLineEdit* Tmaf::txtMA_DVSD() const { return ui->txtMA_DVSD; }
QLineEdit* Tmaf::txtMa_Dt1() const { return ui->txtMa_Dt1; }
QLineEdit* Tmaf::txtMa_Dt2() const { return ui->txtMa_Dt2; }

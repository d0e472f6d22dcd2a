#include "reports/fmath.h"
#include "ui_fmath.h"

#include "core/TSDMD.h"

Tmathf::Tmathf(QWidget* parent) : FilterFrame(parent), ui(new Ui::Tmathf)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fma"));
    addRow(ui->txtMa_LTS, ui->txtTen_Lts, QStringLiteral("LuLTS"), &qdDMLTS, QStringLiteral("Chọn nhóm tài sản"), QStringLiteral("PMA_LTS"), QStringLiteral("Nhóm tài sản: "));
    addRow(ui->txtMa_Dvcd, ui->txtTen_Dvcd, QStringLiteral("LuDvcd"), &TSDMDF->qdDMDVCD,
           QStringLiteral("Chọn đơn vị cấp dưới"), QStringLiteral("PMA_DVCD"), QStringLiteral("Đơn vị cấp dưới: "));
    addRow(ui->txtMa_LL, ui->txtTen_LL, QStringLiteral("luLL"), &TSDMDF->qdDMLL, QStringLiteral("Chọn lực lượng"), QStringLiteral("PMA_LL"), QStringLiteral("Lực lượng: "));
}

Tmathf::~Tmathf() { delete ui; }

QLineEdit* Tmathf::txtMa_LTS() const { return ui->txtMa_LTS; }
QLineEdit* Tmathf::txtMa_Dvcd() const { return ui->txtMa_Dvcd; }
QLineEdit* Tmathf::txtMa_LL() const { return ui->txtMa_LL; }

/*
 * Adds the vehicle criteria to the shared search dialog and keeps its group list on one vehicle
 * type. Lo_tO decides that type for both the criteria and the PLOAI_TS parameter, so it has to be
 * set before the dialog runs.
 */
#include "search/TIM_OTO.h"

#include "framework/forms/SearchBoxes.h"
#include "search/KqTimForm.h"

#include "ui_TIM_OTO.h"

#include <QRegularExpressionValidator>

TTim_OtoForm::TTim_OtoForm(QWidget* owner)
    : AssetSearchDialog(AssetSearch::Kind::Vehicle, owner), ui(new Ui::TTim_OtoPanel)
{
    setObjectName(QStringLiteral("TTim_OtoForm"));
    hostKindUi(ui);
    for (QLineEdit* b : {ui->txtSo_khung, ui->txtSo_May})
        SearchBoxes::upperCaseAsTyped(b);
    // The capacity is a number column: the box takes a whole number and nothing else.
    ui->txtdungtich_xilanh->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), ui->txtdungtich_xilanh));
    // At most two digits, so the later toInt() cannot overflow.
    ui->txtSo_Cho_Ngoi->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), ui->txtSo_Cho_Ngoi));
    // PLOAI_TS stays unset here because Lo_tO is assigned only after construction; whoever opens
    // the query must set it first.
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE (ChiTiet='C') and loai_ts=:PLOAI_TS order by MA_HIEU"));
    adjustSize();
}

TTim_OtoForm::~TTim_OtoForm()
{
    delete ui;
}

void TTim_OtoForm::addKindCriteria(AssetSearch::Criteria& c) const
{
    c.oTo = Lo_tO;
    c.bienKiemSoat = ui->txtBien_Kiem_Soat->text().trimmed();
    c.soKhung = ui->txtSo_khung->text().trimmed();
    c.soMay = ui->txtSo_May->text().trimmed();
    const QString capacity = ui->txtdungtich_xilanh->text().trimmed();
    // A blank box leaves dungTich at its initial value, which keeps "not asked" apart from a typed
    // 0.
    if (!capacity.isEmpty())
        c.dungTich = capacity.toLongLong();
    // Unlike the capacity, a blank box is written as 0, because toInt() returns 0 for empty text.
    c.soChoNgoi = ui->txtSo_Cho_Ngoi->text().trimmed().toInt();
}

QString TTim_OtoForm::groupListSql() const
{
    // Every group of the class and kind, parents included: a parent finds its sub-groups.
    return QStringLiteral("SELECT * FROM DMLTS WHERE phan_loai=:PPHAN_LOAI and loai_ts=:PLOAI_TS order by ma_hieu");
}

void TTim_OtoForm::bindGroupList(int index)
{
    // The base knows nothing of PLOAI_TS, so it is set here after the base's own work, by the
    // opener's rule: 3 when Lo_tO is 1, otherwise 4.
    AssetSearchDialog::bindGroupList(index);
    qdDMLTS.params().param(QStringLiteral("PLOAI_TS")).setAsInteger(Lo_tO == 1 ? 3 : 4);
}

QString TTim_OtoForm::noResultText() const
{
    return QStringLiteral("Khống có tài sản thỏa mãn điều kiện tìm");
}

void TTim_OtoForm::showResults()
{
    showResultsIn<TKqTimOtoForm>();
}

/*
 * Adds a text criterion and a floor-area comparison to the shared search dialog, for assets of
 * loai_ts 2. The comparison combo drives both halves: kindExit() reacts when it is left, and
 * addKindCriteria() turns its index and two amount boxes into the area condition.
 */
#include "search/TIM_NHA.h"

#include "framework/forms/SearchBoxes.h"
#include "framework/utility/AmountText.h"
#include "search/KqTimForm.h"

#include "ui_TIM_NHA.h"

TTim_NhaForm::TTim_NhaForm(QWidget* owner)
    : AssetSearchDialog(AssetSearch::Kind::House, owner), ui(new Ui::TTim_NhaPanel)
{
    setObjectName(QStringLiteral("TTim_NhaForm"));
    hostKindUi(ui);
    SearchBoxes::upperCaseAsTyped(ui->txtCap_Hang);
    fillComparison(ui->cboLocDT);
    // Only this first list is limited by ChiTiet='C'; groupListSql() drops that condition and
    // filters by PPHAN_LOAI instead.
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE (ChiTiet='C') and loai_ts=2 order by MA_HIEU"));
    adjustSize();
}

TTim_NhaForm::~TTim_NhaForm()
{
    delete ui;
}

void TTim_NhaForm::addKindCriteria(AssetSearch::Criteria& c) const
{
    c.capHang = ui->txtCap_Hang->text().trimmed();
    c.areaMode = AmountCondition::modeOf(ui->cboLocDT->currentIndex());
    c.area1 = AmountText::valueOf(ui->txtDT1->text());
    c.area2 = AmountText::valueOf(ui->txtDT2->text());
}

bool TTim_NhaForm::kindExit(QWidget* box)
{
    // Only the comparison combo is handled here; false reports any other box as not handled.
    if (box != ui->cboLocDT)
        return false;
    comparisonExit(ui->cboLocDT, ui->txtDT1, ui->txtDT2);
    return true;
}

QString TTim_NhaForm::groupListSql() const
{
    return QStringLiteral("SELECT * FROM DMLTS WHERE loai_ts=2 and phan_loai=:PPHAN_LOAI order by ma_hieu");
}

QString TTim_NhaForm::noResultText() const
{
    return QStringLiteral("Không có tài sản thỏa mãn điều kiện tìm");
}

void TTim_NhaForm::showResults()
{
    showResultsIn<TKqTimNhaForm>();
}

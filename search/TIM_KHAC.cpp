/*
 * Supplies what sets the search of loai_ts 5 apart from the other searches: two text criteria, the
 * group queries, the message for an empty result and the result form. The shared dialog base gets
 * them through overrides.
 */
#include "search/TIM_KHAC.h"

#include "framework/forms/SearchBoxes.h"
#include "search/KqTimForm.h"

#include "ui_TIM_KHAC.h"

TTim_KhacForm::TTim_KhacForm(QWidget* owner)
    : AssetSearchDialog(AssetSearch::Kind::Other, owner), ui(new Ui::TTim_KhacPanel)
{
    setObjectName(QStringLiteral("TTim_KhacForm"));
    hostKindUi(ui);
    for (QLineEdit* b : {ui->txtSo_sung, ui->txtSo_Seri})
        SearchBoxes::upperCaseAsTyped(b);
    // This first list covers every phan_loai; groupListSql() gives the one narrowed by PPHAN_LOAI.
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE loai_ts=5 order by MA_HIEU"));
    adjustSize();
}

TTim_KhacForm::~TTim_KhacForm()
{
    delete ui;
}

void TTim_KhacForm::addKindCriteria(AssetSearch::Criteria& c) const
{
    // Trimmed, so a box with only blanks gives an empty criterion.
    c.soSung = ui->txtSo_sung->text().trimmed();
    c.soSeri = ui->txtSo_Seri->text().trimmed();
}

QString TTim_KhacForm::groupListSql() const
{
    return QStringLiteral("SELECT * FROM DMLTS WHERE loai_ts=5 and phan_loai=:PPHAN_LOAI order by ma_hieu");
}

QString TTim_KhacForm::noResultText() const
{
    return QStringLiteral("Khống có tài sản thỏa mãn điều kiện tìm");
}

void TTim_KhacForm::showResults()
{
    showResultsIn<TKqTimKhacForm>();
}

#include "summary/SummaryForm.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/forms/SearchBoxes.h"
#include "framework/forms/ExitEvent.h"
#include "platform/data/widgets/DateBoxTyping.h"
#include "reports/FilterFrame.h"
#include "summary/plans/SummaryRules.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

void SummaryForm::openAsOfForm(std::initializer_list<ClientQuery*> catalogs, QLineEdit* asOfBox)
{
    openUnitCatalogs(catalogs);
    orv::data::attachDateTyping(asOfBox);
    asOfBox->clear();
}

QString SummaryForm::groupsOfOneType()
{
    return QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai and loai_ts=:ploai_ts order by MA_HIEU");
}

void SummaryForm::useOneTypeFrame(FilterFrame* frame)
{
    frame->qdDMLTS.setSql(groupsOfOneType());
    useFrame(frame);
}

void SummaryForm::useFrame(FilterFrame* frame)
{
    addCatalog(QStringLiteral("fma.qdDMLTS"), &frame->qdDMLTS);
    addDataset(&frame->qdDMLTS);
}

void SummaryForm::openFrameForm(QLineEdit* asOfBox)
{
    openAsOfForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}, asOfBox);
    reopenForces();
}

void SummaryForm::openConsolidatedForm(QLineEdit* asOfBox)
{
    openAsOfForm({&TSDMDF->qdDMDVCD}, asOfBox);
    reopenForces();
}

void SummaryForm::reopenForces()
{
    TSDMDF->qdDMLL.close();
    TSDMDF->qdDMLL.open();
}

QDate SummaryForm::asOf(const QLineEdit* asOfBox) const
{
    return SummaryRules::asOfDate(orv::data::typedDateIn(asOfBox), TSDMDF->M_Nam);
}

void SummaryForm::watchComparison(QComboBox* mode, QLineEdit* amount1, QLineEdit* amount2, QWidget* otherwise)
{
    m_mode = mode;
    m_amount1 = amount1;
    m_amount2 = amount2;
    if (amount1 && amount2)
        SearchBoxes::amountBoxes({amount1, amount2});
    m_otherwise = otherwise;
}

int SummaryForm::comparisonIndex(const QComboBox* mode)
{
    return mode->findText(mode->currentText());
}

SummaryInputs SummaryForm::inputs(const QLineEdit* asOfBox, const QComboBox* moneyUnit, FilterValues codes) const
{
    SummaryInputs in;
    in.unit = TSDMDF->M_MA_DV2;
    in.asOf = asOf(asOfBox);
    in.assetClass = classParam();
    in.legalFormClass = variant().assetClass;
    in.codes = std::move(codes);
    in.comparison = comparisonIndex(m_mode);
    in.amount1 = wholeAmount(m_amount1);
    in.amount2 = wholeAmount(m_amount2);
    in.moneyInThousands = moneyUnit->currentIndex() == 0;
    return in;
}

VehicleSummaryFilter SummaryForm::vehicleFilter(const QLineEdit* asOfBox, FilterValues codes, bool consolidated) const
{
    VehicleSummaryFilter f;
    f.unit = TSDMDF->M_MA_DV2;
    f.consolidated = consolidated;
    f.asOf = asOf(asOfBox);
    f.oTo = variant().oTo;
    f.assetClass = variant().assetClass;
    f.codes = std::move(codes);
    f.comparison = comparisonIndex(m_mode);
    f.amount1 = wholeAmount(m_amount1);
    f.amount2 = wholeAmount(m_amount2);
    return f;
}

bool SummaryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (m_mode && watched == m_mode && event->type() == QEvent::FocusOut
        && exitEventOf(this, event) == ExitEvent::Left)
        amountModeExit(m_mode->currentText(), m_amount1, m_amount2, m_otherwise);
    return TBASERPForm::eventFilter(watched, event);
}

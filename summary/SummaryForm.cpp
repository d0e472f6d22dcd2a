#include "summary/SummaryForm.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/forms/ExitEvent.h"
#include "platform/data/widgets/DateBoxTyping.h"
#include "reports/fma.h"
#include "summary/SummaryRules.h"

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

void SummaryForm::useFrame(Tmaf* frame)
{
    frame->qdDMLTS.setSql(groupsOfOneType());
    addCatalog(QStringLiteral("fma.qdDMLTS"), &frame->qdDMLTS);
    addDataset(&frame->qdDMLTS);
}

void SummaryForm::openFrameForm(QLineEdit* asOfBox)
{
    openAsOfForm({&TSDMDF->qdDmpb, &TSDMDF->qdDMDVTS, &TSDMDF->qdDMDT1, &TSDMDF->qdDmdt2}, asOfBox);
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
    m_otherwise = otherwise;
}

int SummaryForm::comparisonIndex(const QComboBox* mode)
{
    return mode->findText(mode->currentText());
}

bool SummaryForm::eventFilter(QObject* watched, QEvent* event)
{
    if (m_mode && watched == m_mode && event->type() == QEvent::FocusOut
        && exitEventOf(this, event) == ExitEvent::Left)
        amountModeExit(m_mode->currentText(), m_amount1, m_amount2, m_otherwise);
    return TBASERPForm::eventFilter(watched, event);
}

#include "summary/SummaryForm.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/forms/ExitEvent.h"
#include "platform/data/widgets/DateBoxTyping.h"
#include "summary/SummaryRules.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

void SummaryForm::openAsOfForm(std::initializer_list<ClientQuery*> catalogs, QLineEdit* asOfBox)
{
    TSDMDF->qdSysvar.close();
    TSDMDF->OpenSYSVAR();
    for (ClientQuery* q : catalogs) {
        q->close();
        q->params().param(QStringLiteral("PMA_DV2")).setValue(TSDMDF->M_MA_DV2);
        q->open();
    }
    orv::data::attachDateTyping(asOfBox);
    asOfBox->clear();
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

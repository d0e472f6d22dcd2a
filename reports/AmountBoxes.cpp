/*
 * Turns a mode box and two amount boxes into an AmountCondition, read from the boxes at each call,
 * so no copy can go stale. The constructor makes the object an event filter of the mode box; when
 * the focus really leaves that box, modeExit enables the amounts and moves the focus on.
 */
#include "reports/AmountBoxes.h"

#include "framework/forms/ExitEvent.h"
#include "framework/forms/SearchBoxes.h"
#include "framework/messages/FormSteps.h"
#include "platform/data/ValueFormat.h"

#include <QComboBox>
#include <QLineEdit>

AmountBoxes::AmountBoxes(QComboBox* mode, QLineEdit* amount1, QLineEdit* amount2, QWidget* otherwise, QObject* owner)
    : QObject(owner), m_mode(mode), m_amount1(amount1), m_amount2(amount2), m_otherwise(otherwise)
{
    SearchBoxes::amountBoxes({amount1, amount2});
    mode->installEventFilter(this);
}

AmountCondition AmountBoxes::condition() const
{
    return AmountCondition::whole(AmountCondition::modeOf(m_mode->currentText()), amount1(), amount2());
}

int AmountBoxes::index() const { return m_mode->findText(m_mode->currentText()); }

qint64 AmountBoxes::amount1() const { return wholeAmountIn(m_amount1); }
qint64 AmountBoxes::amount2() const { return wholeAmountIn(m_amount2); }

qint64 AmountBoxes::wholeAmountIn(const QLineEdit* box)
{
    const auto value = orv::data::format::parseNumber(box->text().trimmed());
    // The integer division by Scale drops the fraction toward zero: 1234.56 gives 1234 and -1.5
    // gives -1.
    return value ? value->scaled() / orv::data::Currency::Scale : 0;
}

bool AmountBoxes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_mode && event->type() == QEvent::FocusOut && exitEventOf(m_mode->window(), event) == ExitEvent::Left)
        modeExit();
    // The event is watched, not consumed, so the combo box still handles its own focus loss.
    return QObject::eventFilter(watched, event);
}

void AmountBoxes::modeExit()
{
    AmountCondition condition;
    condition.mode = AmountCondition::modeOf(m_mode->currentText());
    const bool first = condition.isSet();
    m_amount1->setEnabled(first);
    m_amount2->setEnabled(condition.usesSecond());
    FormSteps::focusLater(first ? m_amount1 : m_otherwise);
}

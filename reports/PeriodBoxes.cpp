/*
 * Checks two date boxes as the user leaves them. The event filter spots a real exit, exit tests
 * the text against the year given to setYear, and a failed test shows a message and sends the
 * focus back.
 */
#include "reports/PeriodBoxes.h"

#include "framework/forms/ExitEvent.h"
#include "framework/messages/FormSteps.h"
#include "platform/data/widgets/DateBoxTyping.h"

#include <QLineEdit>

PeriodBoxes::PeriodBoxes(QLineEdit* from, QLineEdit* to, QObject* owner) : QObject(owner), m_from(from), m_to(to)
{
    for (QLineEdit* box : {from, to}) {
        orv::data::attachDateTyping(box);
        box->installEventFilter(this);
    }
}

void PeriodBoxes::setYear(int year)
{
    // Before the first call the year is 0, so an ordinary date would fail the exit check.
    m_year = year;
    const QString f = QStringLiteral("dd/MM/yyyy");
    m_from->setText(QDate(year, 1, 1).toString(f));
    m_to->setText(QDate(year, 12, 31).toString(f));
}

QDate PeriodBoxes::from() const { return orv::data::typedDateIn(m_from); }
QDate PeriodBoxes::to() const { return orv::data::typedDateIn(m_to); }

bool PeriodBoxes::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_messageShown && event->type() == QEvent::FocusOut && (watched == m_from || watched == m_to)) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (exitEventOf(box->window(), event) == ExitEvent::Left)
            exit(box, box == m_from);
    }
    // The event goes on to the base class, so the box still handles its own loss of focus.
    return QObject::eventFilter(watched, event);
}

void PeriodBoxes::exit(QLineEdit* box, bool from)
{
    QString message;
    if (box->text().trimmed().isEmpty()) {
        message = from ? QStringLiteral("Chưa vào từ ngày") : QStringLiteral("Chưa vào đến ngày");
    } else {
        const QDate date = orv::data::typedDateIn(box);
        if (!date.isValid() || date.year() != m_year)
            message = (from ? QStringLiteral("Từ ngày không hợp lệ") : QStringLiteral("Đến ngày không hợp lệ"))
                + QChar(13) + QStringLiteral(" ngày  phải trong năm ") + QString::number(m_year);
    }
    if (message.isEmpty())
        return;
    // Showing the message takes the focus too; without the flag that FocusOut could start a second
    // check.
    m_messageShown = true;
    FormSteps::attention(message);
    m_messageShown = false;
    FormSteps::focusLater(box);
}

/*
 * Gives a plain line edit the shared date typing and turns its text into a date through
 * SummaryRules.
 */
#include "summary/AsOfBox.h"

#include "platform/data/widgets/DateBoxTyping.h"
#include "summary/plans/SummaryRules.h"

#include <QLineEdit>

AsOfBox::AsOfBox(QLineEdit* box, QObject* owner) : QObject(owner), m_box(box)
{
    orv::data::attachDateTyping(box);
}

void AsOfBox::clear() { m_box->clear(); }

QDate AsOfBox::date(int workingYear) const
{
    return SummaryRules::asOfDate(orv::data::typedDateIn(m_box), workingYear);
}

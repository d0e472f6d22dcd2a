#include "platform/data/widgets/DbDateEdit.h"

#include "platform/data/DataError.h"
#include "platform/data/ValueFormat.h"

#include <QRegularExpressionValidator>

namespace orv::data {

DbDateEdit::DbDateEdit(QWidget* parent) : DbLineEditBase(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), this));
    setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
}

QString DbDateEdit::textFor(const Field& field, bool editing) const
{
    const QDate d = field.asDate();
    if (!d.isValid()) return {};
    return format::date(editing || field.displayFormat.isEmpty() ? QString() : field.displayFormat, d);
}

QVariant DbDateEdit::valueFor(const Field& field, const QString& text) const
{
    if (text.trimmed().isEmpty()) return {};
    const QDate d = format::parseDate(text);
    if (!d.isValid())
        throw DataError(QStringLiteral("Ngày \"%1\" không hợp lệ (trường %2).").arg(text, field.displayLabel()));
    return d;
}

}  // namespace orv::data

/*
 * Formats numbers for show and for editing, and parses typed text when it is written.
 */
#include "platform/data/widgets/DbNumberEdit.h"

#include "platform/data/DataError.h"
#include "platform/data/ValueFormat.h"

#include <QRegularExpressionValidator>

namespace orv::data {

DbNumberEdit::DbNumberEdit(QWidget* parent) : DbLineEditBase(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Lets through forms such as "-1.234,50" and "(1.234)", and also unfinished ones such as "(1",
    // which valueFor() has to judge.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(R"([-(]?[0-9.,]*\)?)")), this));
}

QString DbNumberEdit::textFor(const Field& field, bool editing) const
{
    const QVariant v = field.value();
    if (v.isNull() || !v.isValid()) return {};
    QString fmt = editing ? (m_editFormat.isEmpty() ? field.editFormat : m_editFormat) : QString();
    // Without an edit format, editing falls back to the display format; at each stage the editor's
    // own comes before the field's.
    if (fmt.isEmpty()) fmt = m_displayFormat.isEmpty() ? field.displayFormat : m_displayFormat;
    // A double is formatted as it is; other types go through asCurrency().
    if (v.metaType().id() == QMetaType::Double) return format::number(fmt, v.toDouble());
    return format::number(fmt, field.asCurrency());
}

QVariant DbNumberEdit::valueFor(const Field& field, const QString& text) const
{
    if (text.trimmed().isEmpty()) return {};
    const auto c = format::parseNumber(text);
    if (!c)
        throw DataError(QStringLiteral("\"%1\" không phải là số hợp lệ (trường %2).").arg(text, field.displayLabel()));
    return QVariant::fromValue(*c);
}

}  // namespace orv::data

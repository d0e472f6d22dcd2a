/*
 * Converts between typed dates and field values, with DateTyping parsing the text and
 * workingYear() supplying the year it needs. The validator only limits characters and length, so
 * "99/99/9999" can be typed and is judged in valueFor() when written.
 */
#include "platform/data/widgets/DbDateEdit.h"

#include "platform/data/DataError.h"
#include "platform/data/DateTyping.h"
#include "platform/data/ValueFormat.h"
#include "platform/data/widgets/DateBoxTyping.h"

#include <QRegularExpressionValidator>

namespace orv::data {

namespace {
std::function<int()>& workingYearSource()
{
    // One source shared by all date editors, created on first use.
    static std::function<int()> source;
    return source;
}
}  // namespace

DbDateEdit::DbDateEdit(QWidget* parent) : DbLineEditBase(parent)
{
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), this));
    setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
}

void DbDateEdit::setWorkingYearSource(std::function<int()> source) { workingYearSource() = std::move(source); }

int DbDateEdit::workingYear()
{
    const int year = workingYearSource() ? workingYearSource()() : 0;
    return year > 0 ? year : QDate::currentDate().year();
}

QDate DbDateEdit::typedDate() const
{
    return DateTyping::parse(text(), workingYear());
}

void DbDateEdit::adjustTypedText()
{
    // QLineEdit emits textEdited before textChanged, so m_before still holds the text from before
    // this keystroke.
    const QString before = m_before;
    m_before = text();
    fillDateSlashes(this, before);
}

QString DbDateEdit::textFor(const Field& field, bool editing) const
{
    const QDate d = field.asDate();
    if (!d.isValid()) return {};
    // While editing, the field's own display format is passed over, so the text stays in a form
    // that can be typed.
    return format::date(editing || field.displayFormat.isEmpty() ? QString() : field.displayFormat, d);
}

QVariant DbDateEdit::valueFor(const Field& field, const QString& text) const
{
    if (text.trimmed().isEmpty()) return {};
    const QDate d = DateTyping::parse(text, workingYear());
    if (!d.isValid())
        throw DataError(QStringLiteral("Ngày \"%1\" không hợp lệ (trường %2).").arg(text, field.displayLabel()));
    return d;
}

}  // namespace orv::data

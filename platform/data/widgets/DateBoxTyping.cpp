/*
 * Limits a line edit to date characters and completes the slashes after user edits, using the text
 * before the edit to tell typing from deleting.
 */
#include "platform/data/widgets/DateBoxTyping.h"

#include "platform/data/DateTyping.h"
#include "platform/data/widgets/DbDateEdit.h"

#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>

namespace orv::data {

void fillDateSlashes(QLineEdit* box, const QString& before)
{
    const QString typed = box->text();
    // Only typing at the end, so that deleting a slash or mending the middle stays possible.
    if (typed.size() <= before.size() || box->cursorPosition() != typed.size())
        return;
    const QString filled = DateTyping::fillSlashes(typed);
    if (filled != typed) {
        box->setText(filled);
        box->setCursorPosition(int(filled.size()));
    }
}

void attachDateTyping(QLineEdit* box)
{
    static const char* const attached = "orvDateTyping";
    if (box->property(attached).toBool())
        return;
    box->setProperty(attached, true);
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), box));
    // Shared by both handlers, which outlive this call.
    auto before = std::make_shared<QString>(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, [before](const QString& text) { *before = text; });
    // textEdited is emitted for user edits only, so the setText() in fillDateSlashes does not
    // start another round.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, before] {
        const QString was = *before;
        *before = box->text();
        fillDateSlashes(box, was);
    });
}

QDate typedDateIn(const QLineEdit* box)
{
    return DateTyping::parse(box->text(), DbDateEdit::workingYear());
}

}  // namespace orv::data

/*
 * Prepares plain line edits and combo boxes for search conditions and reads the typed values back.
 * The handlers connected here use the box itself as context object, so they end with it. Dates go
 * through the shared date typing, amounts through AmountText and the number format.
 */
#include "framework/forms/SearchBoxes.h"

#include "framework/utility/AmountText.h"
#include "platform/data/ValueFormat.h"

#include "platform/data/widgets/DateBoxTyping.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace SearchBoxes {

namespace {

const QString DateFormat = QStringLiteral("dd/MM/yyyy");

}  // namespace

QDate dateIn(const QLineEdit* box)
{
    return orv::data::typedDateIn(box);
}

void dateBoxes(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes)
        orv::data::attachDateTyping(box);
}

void setYear(QLineEdit* from, QLineEdit* to, int year)
{
    dateBoxes({from, to});
    from->setText(QDate(year, 1, 1).toString(DateFormat));
    to->setText(QDate(year, 12, 31).toString(DateFormat));
}

void upperCaseAsTyped(QLineEdit* code)
{
    // textEdited fires for the user's typing but not for setText, so the handler does not call
    // itself. setText moves the cursor to the end, hence the saved position.
    QObject::connect(code, &QLineEdit::textEdited, code, [code](const QString& text) {
        const int at = code->cursorPosition();
        code->setText(text.toUpper());
        code->setCursorPosition(at);
    });
}

void fillAmountModes(QComboBox* modes)
{
    modes->addItems({QStringLiteral("="), QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("Trong khoảng"),
                     QStringLiteral("Bỏ qua")});
    // Five items added to an empty box give index 4.
    modes->setCurrentIndex(modes->count() - 1);
}

std::optional<orv::data::Currency> amountIn(const QLineEdit* box)
{
    return AmountText::parse(box->text());
}

void amountBoxes(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes)
        QObject::connect(box, &QLineEdit::editingFinished, box, [box] {
            if (const auto value = amountIn(box))
                box->setText(orv::data::format::number(QStringLiteral("#,##0.####"), *value));
        });
}

void centreAcross(QWidget* dialog)
{
    // With 1920 available pixels and a dialog 800 pixels wide, x becomes 560.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        dialog->move((screen->availableGeometry().width() - dialog->width()) / 2, dialog->y());
}

}  // namespace SearchBoxes

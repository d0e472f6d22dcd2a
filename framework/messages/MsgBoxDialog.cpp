/*
 * Builds the modal message box from a MessageRequest, of which it keeps a copy. The constructor
 * sets the texts, fixes the label width, then adds the requested buttons in table order, each
 * ending the dialog with its own result. Placement waits for showEvent, and closing without a
 * button goes through reject, so exec returns a ModalResult either way.
 */
#include "framework/messages/MsgBoxDialog.h"

#include "ui_MsgBoxDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

namespace {

constexpr int kMinimumTextLength = 40;
/// A longer text widens the box up to this many average characters before it wraps.
constexpr int kWrapTextLength = 90;

const char* kCaptionStyle =
    "QLabel#lblCaption {"
    " font-family: 'Tahoma', 'DejaVu Sans'; font-size: 14pt; font-weight: bold;"
    " color: #3a2a10; padding: 4px 12px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    "   stop:0 rgb(255, 217, 170), stop:1 rgb(255, 187, 110)); }";

const char* kBodyStyle =
    "QDialog#MsgBoxDialog { background: #f3f3f3; }"
    "QLabel#lblText { font-size: 12pt; color: #222222; }"
    "QPushButton { min-width: 84px; min-height: 26px; padding: 2px 10px; }";

}  // namespace

MsgBoxDialog::MsgBoxDialog(const MessageRequest& request, QWidget* parent)
    : QDialog(parent), ui(new Ui::MsgBoxDialog), m_request(request)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    setStyleSheet(QString::fromLatin1(kCaptionStyle) + QString::fromLatin1(kBodyStyle));
    setWindowTitle(request.caption);
    ui->lblCaption->setText(request.caption);
    ui->lblText->setText(paddedText(request.text));
    fitTextWidth();

    int count = 0;
    const MsgBoxButtonSpec* order = msgBoxButtonOrder(&count);
    // The buttons go between the two spacers, which keep the row centred.
    int insertAt = 1;
    for (int i = 0; i < count; ++i) {
        const MsgBoxButtonSpec& spec = order[i];
        if (!request.buttons.contains(spec.kind))
            continue;
        auto* button = new QPushButton(QString::fromUtf8(spec.caption), ui->buttonRow);
        // Named by ordinal, so OK is btn2 and Yes btn0 wherever they stand in the row.
        button->setObjectName(QStringLiteral("btn%1").arg(int(spec.kind)));
        // Keeps a button from becoming the default just by taking the focus, so Enter stays with
        // m_default.
        button->setAutoDefault(false);
        const int result = spec.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        ui->buttonLayout->insertWidget(insertAt++, button);
        if (spec.kind == request.defaultButton)
            m_default = button;
        m_buttons.append(button);
    }
    // Covers a default kind that is not among the buttons; with no buttons at all m_default stays
    // null, hence the checks on it.
    if (!m_default && !m_buttons.isEmpty())
        m_default = m_buttons.first();
    if (m_default) {
        m_default->setDefault(true);
        m_default->setFocus(Qt::OtherFocusReason);
    }
    // Comes last so that the size counts the label's minimum width and the inserted buttons.
    adjustSize();
}

MsgBoxDialog::~MsgBoxDialog()
{
    delete ui;
}

QString MsgBoxDialog::paddedText(const QString& text)
{
    return text.size() < kMinimumTextLength ? text.leftJustified(kMinimumTextLength, QLatin1Char(' ')) : text;
}

void MsgBoxDialog::fitTextWidth()
{
    // A wrapping label takes no width from its text, and padding blanks add none either:
    // the width comes from the box's font, at least 40 characters, at most the wrap length.
    QLabel* label = ui->lblText;
    // Applies the style sheet's 12pt font first; otherwise the metrics could come from the
    // unstyled font.
    label->ensurePolished();
    const QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    // The two-character break is tried first, so a CRLF does not also produce an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    for (const QString& line : m_request.text.split(lineBreak))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    int most = kWrapTextLength * metrics.averageCharWidth();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        most = qMin(most, screen->availableGeometry().width() * 2 / 3);
    // Capped by most, since qBound needs its lower limit not to exceed the upper one on a narrow
    // screen.
    const int least = qMin(kMinimumTextLength * metrics.averageCharWidth(), most);
    // With 8 px average characters on a 1920 px wide screen, least is 320 and most is min(720,
    // 1280) = 720: a 500 px line gives 501 plus margins, a 900 px line gives 720 plus margins and
    // wraps.
    label->setMinimumWidth(qBound(least, widest + 1, most) + 2 * label->margin());
}

QString MsgBoxDialog::shownText() const
{
    // Includes the padding: a five-character message comes back 40 characters long.
    return ui->lblText->text();
}

void MsgBoxDialog::reject()
{
    // Escape and the window's close button arrive here; a Yes/No box then returns mrNone, which
    // callers must not take for either answer.
    done(m_request.buttons.contains(MsgDlgBtn::Cancel) ? mrCancel : mrNone);
}

void MsgBoxDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_request.position == DialogPosition::ScreenCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    } else {
        move(m_request.left, m_request.top);
    }
    if (m_default)
        m_default->setFocus(Qt::OtherFocusReason);
}

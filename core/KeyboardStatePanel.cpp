/*
 * Shows lock states that are counted, not read: an application-wide event filter sees each
 * lock-key press, flips a flag, and refresh() redraws every lamp from the flags. The constructor
 * creates the lamps before it installs the filter, so refresh() can rely on the label pointers.
 * The destructor takes the filter off again.
 */
#include "core/KeyboardStatePanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>

namespace {

QLabel* newLamp(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    // Every lamp is at least as wide as "SCRL" plus 12 pixels, so the row keeps its layout when
    // INS changes to OVR.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
    return label;
}

void showLamp(QLabel* label, bool on)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, on ? QColor(Qt::black) : QColor(160, 160, 160));
    label->setPalette(pal);
}

}  // namespace

KeyboardStatePanel::KeyboardStatePanel(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_capsLabel = newLamp(this, QStringLiteral("CAPS"));
    m_numLabel = newLamp(this, QStringLiteral("NUM"));
    m_scrollLabel = newLamp(this, QStringLiteral("SCRL"));
    m_insertLabel = newLamp(this, QStringLiteral("INS"));
    m_insertLabel->setObjectName(QStringLiteral("insertState"));
    row->addWidget(m_capsLabel);
    row->addWidget(m_numLabel);
    row->addWidget(m_scrollLabel);
    row->addWidget(m_insertLabel);
    qApp->installEventFilter(this);
    refresh();
}

KeyboardStatePanel::~KeyboardStatePanel()
{
    qApp->removeEventFilter(this);
}

bool KeyboardStatePanel::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches the window first and is then passed on to widgets; counting it at
    // the window sees each press once.
    if (event->type() == QEvent::KeyPress && qobject_cast<QWindow*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key sends repeated presses; without this test holding Caps Lock would flip the
        // flag over and over.
        if (!key->isAutoRepeat()) {
            switch (key->key()) {
            case Qt::Key_CapsLock: m_caps = !m_caps; refresh(); break;
            case Qt::Key_NumLock: m_num = !m_num; refresh(); break;
            case Qt::Key_ScrollLock: m_scroll = !m_scroll; refresh(); break;
            case Qt::Key_Insert:
                // Shift+Insert and Ctrl+Insert are the usual paste and copy keys, so only a plain
                // Insert changes the mode.
                if (key->modifiers() == Qt::NoModifier) {
                    m_overwrite = !m_overwrite;
                    refresh();
                }
                break;
            default: break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KeyboardStatePanel::refresh()
{
    showLamp(m_capsLabel, m_caps);
    showLamp(m_numLabel, m_num);
    showLamp(m_scrollLabel, m_scroll);
    m_insertLabel->setText(m_overwrite ? QStringLiteral("OVR") : QStringLiteral("INS"));
    // The insert lamp is lit in both modes, since its text already tells them apart.
    showLamp(m_insertLabel, true);
}

/*
 * Shows a side bar of panels whose buttons mirror QActions. NavigationBar stacks a header and a
 * body per panel and keeps one body open; addPanel must come before addButton, which puts a
 * NavButton into a panel's body. Each button copies text, icon and state from its action whenever
 * the action changes and passes clicks back to it, so the action stays the single source of state.
 */
#include "core/NavigationBar.h"

#include <QAction>
#include <QPainter>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 32;
constexpr int kPadding = 6;

}  // namespace

NavButton::NavButton(QAction* action, QWidget* parent) : QAbstractButton(parent), m_action(action)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(action, &QAction::changed, this, &NavButton::followAction);
    // The action is the context object, so the connection ends with it and a click cannot run the
    // lambda for a deleted action.
    connect(this, &QAbstractButton::clicked, action, [this] {
        if (m_action && m_action->isEnabled())
            m_action->trigger();
    });
    // The changed signal reports only later changes, so the present state is copied once here.
    followAction();
}

void NavButton::followAction()
{
    if (!m_action)
        return;
    setText(m_action->text());
    setIcon(m_action->icon());
    setToolTip(m_action->text());
    setStatusTip(m_action->statusTip());
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
    updateGeometry();
    update();
}

int NavButton::heightForWidth(int width) const
{
    const QRect textArea(0, 0, qMax(1, width - 2 * kPadding), 10000);
    const QRect used = fontMetrics().boundingRect(textArea, Qt::AlignHCenter | Qt::TextWordWrap, text());
    return kPadding + kIconSize + 4 + used.height() + kPadding;
}

QSize NavButton::sizeHint() const
{
    const int width = qMax(80, this->width());
    return {width, heightForWidth(width)};
}

void NavButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(2, 2, -2, -2);
    // A disabled button does not glow under the mouse. isDown is tested separately because the
    // space bar can press a button while the mouse is elsewhere.
    const bool hot = isEnabled() && underMouse();
    if (hot || isDown()) {
        // The glow of the button under the mouse.
        QLinearGradient glow(frame.topLeft(), frame.bottomLeft());
        glow.setColorAt(0, isDown() ? QColor(255, 200, 120) : QColor(255, 246, 204));
        glow.setColorAt(1, isDown() ? QColor(255, 170, 80) : QColor(255, 215, 120));
        p.setPen(QColor(219, 179, 90));
        p.setBrush(glow);
        p.drawRoundedRect(frame, 4, 4);
    }
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect iconRect((width() - kIconSize) / 2, kPadding, kIconSize, kIconSize);
    icon().paint(&p, iconRect, Qt::AlignCenter, mode);

    // bottom() is the last row inside the icon, 37, so the text starts at 41 and gets 16 rows in a
    // button 63 high.
    const QRect textRect(kPadding, iconRect.bottom() + 4, width() - 2 * kPadding,
                         height() - iconRect.bottom() - 4 - kPadding);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(1);
    m_layout->addStretch(1);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(221, 227, 236));
    setPalette(pal);
}

int NavigationBar::addPanel(const QString& objectName, const QString& caption)
{
    Panel panel;
    panel.header = new QToolButton(this);
    panel.header->setObjectName(objectName);
    panel.header->setText(caption);
    panel.header->setCheckable(true);
    panel.header->setAutoRaise(false);
    panel.header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    panel.header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = panel.header->font();
    bold.setBold(true);
    panel.header->setFont(bold);

    panel.body = new QWidget(this);
    panel.buttons = new QVBoxLayout(panel.body);
    panel.buttons->setContentsMargins(0, 2, 0, 2);
    panel.buttons->setSpacing(2);

    const int index = int(m_panels.size());
    // Header and body go in front of the stretch, which keeps the panels at the top: the first
    // panel takes positions 0 and 1, the second 2 and 3.
    const int at = m_layout->count() - 1;  // before the closing stretch
    m_layout->insertWidget(at, panel.header);
    m_layout->insertWidget(at + 1, panel.body);
    connect(panel.header, &QToolButton::clicked, this, [this, index] { setActivePanel(index); });
    m_panels.append(panel);
    // The panel must be appended first, since setActivePanel ignores an index past the end. While
    // another panel is open, this call keeps it open and hides the new body.
    setActivePanel(m_active < 0 ? 0 : m_active);
    return index;
}

NavButton* NavigationBar::addButton(int panel, QAction* action)
{
    Q_ASSERT(panel >= 0 && panel < m_panels.size());
    auto* button = new NavButton(action, m_panels[panel].body);
    button->setObjectName(QStringLiteral("nav_") + action->objectName());
    m_panels[panel].buttons->addWidget(button);
    return button;
}

void NavigationBar::setActivePanel(int panel)
{
    if (panel < 0 || panel >= m_panels.size())
        return;
    m_active = panel;
    // Sets the headers as well as the bodies: a click has already toggled the checkable header, so
    // clicking the open panel would otherwise leave it unchecked.
    for (int i = 0; i < m_panels.size(); ++i) {
        m_panels[i].header->setChecked(i == panel);
        m_panels[i].body->setVisible(i == panel);
    }
}

QList<NavButton*> NavigationBar::buttons() const
{
    QList<NavButton*> out;
    for (const Panel& panel : m_panels)
        for (int i = 0; i < panel.buttons->count(); ++i)
            if (auto* b = qobject_cast<NavButton*>(panel.buttons->itemAt(i)->widget()))
                out.append(b);
    return out;
}

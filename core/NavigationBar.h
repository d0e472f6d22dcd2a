#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QToolButton;
class QVBoxLayout;

/// A large button bound to an action: the action's icon above its caption (wrapped to the
/// button's width). It takes the action's caption, icon, enabled and visible state whenever
/// they change, and triggers the action when clicked.
class NavButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit NavButton(QAction* action, QWidget* parent = nullptr);

    QAction* action() const { return m_action; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followAction();

    QPointer<QAction> m_action;
};

/// A column of collapsible panels, each a list of large buttons bound to actions; one panel
/// is open at a time (the first one added, until the user opens another by its header).
class NavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    /// Adds a panel with this object name and header caption; returns its index.
    int addPanel(const QString& objectName, const QString& caption);
    /// Adds a button for `action` at the end of panel `panel`.
    NavButton* addButton(int panel, QAction* action);

    int panelCount() const { return int(m_panels.size()); }
    int activePanel() const { return m_active; }
    void setActivePanel(int panel);
    /// The buttons of every panel, in order.
    QList<NavButton*> buttons() const;

private:
    struct Panel {
        QToolButton* header = nullptr;
        QWidget* body = nullptr;
        QVBoxLayout* buttons = nullptr;
    };

    QVBoxLayout* m_layout = nullptr;
    QList<Panel> m_panels;
    int m_active = -1;
};

#pragma once

#include <QLineEdit>
#include <QPointer>

#include <functional>

class QFrame;

/// A read-only text box with a drop-down panel: a click on the box (or Alt+Down, F4) opens
/// the panel under it, unless `OnInitPopup` says no. The panel is an ordinary widget of the
/// form (its controls keep their names and bindings) that the box shows in a pop-up window;
/// it closes when the user clicks outside it, presses Esc or the form calls ClosePopup.
class TcxPopupEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TcxPopupEdit(QWidget* parent = nullptr);
    ~TcxPopupEdit() override;

    /// The panel to drop down; it is moved into the pop-up window.
    void setPopupControl(QWidget* panel);
    QWidget* PopupControl() const { return m_panel; }
    /// Asked before the panel opens by a click or key; false keeps it closed.
    std::function<bool()> OnInitPopup;
    /// Runs once the panel is shown (the place to move the focus into it).
    std::function<void()> OnPopup;

    /// Opens the panel (also when OnInitPopup would refuse: the form asks for it itself).
    void DroppedDown();
    void ClosePopup();
    bool isDroppedDown() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tryOpen();

    QFrame* m_window;
    QPointer<QWidget> m_panel;
};

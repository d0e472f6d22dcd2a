#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;

/// Root of the business forms. Its window is owned by the form that is active when it is
/// created (when that form is visible, enabled and not minimised; else by no window, i.e. the
/// application). It previews the keys of its controls: FormKeyDown sees every key pressed in
/// the form once, before the focused control, and a consumed key goes no further.
///
/// Descendants put their own widgets into the area the base leaves for them and call their
/// FormCreate at the end of their constructor; FormShow runs each time the form is shown.
class TModalForm : public QDialog {
    Q_OBJECT
public:
    /// `owner` overrides the owner rule (mainly for the forms of tests).
    explicit TModalForm(QWidget* owner = nullptr);
    ~TModalForm() override;

    /// The window a form created now is owned by: the active window when it is visible,
    /// enabled and not minimised, else nullptr (the application).
    static QWidget* ownerWindow();

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    /// Key preview; returns true when the key is consumed. The base does nothing.
    virtual bool FormKeyDown(QKeyEvent* key);

    /// Moves the focus to the next (or previous) control once the current key is processed.
    void selectNextControl(bool forward);
    /// The dialogs' focus keys: outside grids and tree lists Enter and Down move to the next
    /// control, Up to the previous one; Enter in a tree list moves on too. True when consumed.
    bool moveFocusByKey(QKeyEvent* key);
    /// Where the focus is: 0 elsewhere, 1 in a grid or one of its cell editors, 2 in a tree list.
    static int gridContextOf(QWidget* control);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    /// The press `receiver` gets is one FormKeyDown has seen already, on its way up.
    bool isPreviewedPress(const QKeyEvent* key, QWidget* receiver) const;

    const QKeyEvent* m_previewed = nullptr;
    quint64 m_previewedAt = 0;
    QPointer<QWidget> m_previewedBy;
    /// The form is the application's event filter (from its creation and while it is shown).
    bool m_watching = false;
};

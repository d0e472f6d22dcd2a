#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

/// A borderless, screen-centred window with one panel captioned in bold red: the busy notice
/// and the navigator's done notice. The width is the text's width in the main window's font
/// plus `extraWidth`.
class NoticeWindow : public QWidget {
    Q_OBJECT
public:
    NoticeWindow(const QString& text, int extraWidth, int height);

    QString text() const;

    /// The text with one blank either side; an empty text becomes "Đang thực hiện..." first.
    static QString framedText(const QString& text);
    /// Brings the window forward, paints it at once, sets the hourglass cursor and lets the
    /// event loop run once, so the notice is on screen before the caller goes on.
    void present();
    /// Hides the notice and gives the activation back to the window that had it.
    void dismiss();
    ~NoticeWindow() override;

private:
    QLabel* m_panel;
    QPointer<QWidget> m_previousActive;
};

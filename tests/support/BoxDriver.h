#pragma once

#include "framework/messages/DialogPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

/// Shows the program's real boxes (their own windows and event loops, as a user meets them)
/// and closes each one as a user would: Enter, Esc, or a click on a button. Every box and
/// notice is recorded, so a test counts what the user met. The key a test is pressing when
/// the first box opens is released inside that box, as a finger lifts while the box is up.
class BoxDriver : public DialogPresenter {
public:
    enum class Close : std::uint8_t { Enter, Escape, Mouse };

    explicit BoxDriver(Close how = Close::Enter) : m_how(how) {}

    /// The caption (without '&') of the button a mouse close clicks; empty: the default one.
    QString clickCaption;
    /// The key released inside the next box (0: none).
    int heldKey = 0;
    /// A box beyond this many is answered at once without a window, so a fault that raises
    /// boxes over and over still ends.
    int limit = 12;

    QList<MessageRequest> messages;
    QStringList notices;

    int showMessage(const MessageRequest& request) override
    {
        messages.append(request);
        if (messages.size() > limit)
            return mrNone;
        QTimer::singleShot(0, qApp, [this] { closeActiveBox(); });
        return m_widgets.showMessage(request);
    }
    QString chooseFile(const FileRequest&) override { return {}; }
    void noticeShown(const QString& text) override { notices.append(text); }

    /// How many boxes showed `text` (ignoring the padding of short texts).
    int count(const QString& text) const
    {
        int n = 0;
        for (const MessageRequest& m : messages)
            n += m.text.trimmed() == text.trimmed() ? 1 : 0;
        return n;
    }
    void clear() { messages.clear(); notices.clear(); }

private:
    void closeActiveBox()
    {
        QPointer<QWidget> box = QApplication::activeModalWidget();
        if (!box) {
            QTimer::singleShot(5, qApp, [this] { closeActiveBox(); });
            return;
        }
        QApplication::setActiveWindow(box);
        QWidget* focus = box->focusWidget() ? box->focusWidget() : box.data();
        if (heldKey != 0) {
            QTest::keyRelease(focus, Qt::Key(heldKey));
            heldKey = 0;
        }
        switch (m_how) {
        case Close::Enter: QTest::keyClick(focus, Qt::Key_Return); break;
        case Close::Escape: QTest::keyClick(focus, Qt::Key_Escape); break;
        case Close::Mouse:
            if (QAbstractButton* button = buttonToClick(box))
                QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        // A box that a close way left open (no such button) must not hang the test.
        if (box && box->isVisible())
            if (auto* dialog = qobject_cast<QDialog*>(box.data()))
                dialog->reject();
    }

    QAbstractButton* buttonToClick(QWidget* box) const
    {
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
            if (!b->isVisible())
                continue;
            const QString caption = b->text().remove(QLatin1Char('&'));
            if (clickCaption.isEmpty() ? (qobject_cast<QPushButton*>(b) && static_cast<QPushButton*>(b)->isDefault())
                                       : caption == clickCaption)
                return b;
        }
        return nullptr;
    }

    Close m_how;
    WidgetDialogPresenter m_widgets;
};

/// Presses `key` where the focus is, as a user does: the key is lifted inside the box the
/// press raises, or, with no box, while the action still runs (a notice's pause).
inline void pressHeld(BoxDriver& driver, int key)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    driver.heldKey = key;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    QTest::keyPress(target, Qt::Key(key));
    driver.heldKey = 0;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

#pragma once

// The user's hands in a form's test: typing into a box, pressing keys where the focus is,
// clicking a navigator button, and finding a form's controls by their names.

#include "framework/messages/ExceptionHandler.h"
#include "framework/navigator/DBZKNavigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace testsupport {

/// Types `text` into `edit` one key a character, replacing what it shows, and leaves the
/// focus in it (the value is written when the focus leaves or the form saves).
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

/// Presses `key` where the focus is, then lets posted focus moves happen.
inline void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target, Qt::Key(key), mods);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

/// Clicks a navigator button as the user does: an error it raises is shown, not thrown.
inline void click(TDBZKNavigator* bar, TZKNavigateBtn button)
{
    runGuarded([&] { bar->BtnClick(button); });
    QCoreApplication::processEvents();
}

/// The control `name` of `form` (the test stops when there is none).
template <class T>
T* box(QWidget* form, const char* name)
{
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}
inline QLineEdit* edit(QWidget* form, const char* name) { return box<QLineEdit>(form, name); }

/// Types into a box and moves on with Enter, as the user does.
inline void enter(QWidget* form, const char* name, const QString& text)
{
    typeInto(edit(form, name), text);
    press(Qt::Key_Return);
}

/// Types into a box and moves on with Tab.
inline void enterThenTab(QWidget* form, const char* name, const QString& text)
{
    typeInto(edit(form, name), text);
    press(Qt::Key_Tab);
}

}  // namespace testsupport

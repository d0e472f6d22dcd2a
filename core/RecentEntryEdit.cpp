/*
 * Keeps the items of a combo box as a history with the latest entry first. Enter and loss of focus
 * both call commitText, which moves the current text to the front through setEntries, where empty
 * texts and repeats are dropped. Lines read by loadFrom pass the same filter, and saveTo writes
 * them in the order loadFrom restores.
 */
#include "core/RecentEntryEdit.h"

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSaveFile>
#include <QTextStream>

#include <stdexcept>

RecentEntryEdit::RecentEntryEdit(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // Qt's own insertion on Enter is off, since commitText decides where the text goes.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& typed) {
        if (!m_upperCase)
            return;
        const QString upper = typed.toUpper();
        if (upper != typed) {
            // Replacing the text moves the cursor to its end, which would disturb typing in the
            // middle of a word. setText does not emit textEdited, so this slot is not entered
            // again.
            const int pos = lineEdit()->cursorPosition();
            lineEdit()->setText(upper);
            lineEdit()->setCursorPosition(pos);
        }
    });
}

QStringList RecentEntryEdit::entries() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

void RecentEntryEdit::setEntries(const QStringList& entries)
{
    // Clearing the box and refilling it also changes the edit line, so the typed text is kept here
    // and put back last.
    const QString typed = currentText();
    QStringList unique;
    for (const QString& e : entries)
        if (!e.isEmpty() && !unique.contains(e))
            unique << e;
    clear();
    addItems(unique);
    setEditText(typed);
}

void RecentEntryEdit::commitText()
{
    const QString typed = currentText();
    if (typed.isEmpty())
        return;
    QStringList list = entries();
    // With A, B, C in the list and C typed, the result is C, A, B. The comparison is
    // case-sensitive.
    list.removeAll(typed);
    list.prepend(typed);
    setEntries(list);
}

void RecentEntryEdit::loadFrom(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();
    setEntries(lines);
}

void RecentEntryEdit::saveTo(const QString& path) const
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream out(&file);
        for (const QString& e : entries())
            out << e << '\n';
        // The stream's buffer must reach the file before commit, which replaces the target in one
        // step; until then the earlier file stays whole.
        out.flush();
        if (file.commit())
            return;
    }
    throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

void RecentEntryEdit::focusOutEvent(QFocusEvent* event)
{
    // The list popup takes the focus while it is open; that is not leaving the edit.
    if (event->reason() != Qt::PopupFocusReason)
        commitText();
    QComboBox::focusOutEvent(event);
}

void RecentEntryEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitText();
    QComboBox::keyPressEvent(event);
}

/*
 * Runs the edit cycle of the one-line editors. A keystroke reaches onTextEdited(), which lets the
 * subclass adjust the text, gets the dataset into edit state and sets m_pending; postEditValue()
 * converts the text with valueFor(), stores it and shows the stored value again. While m_pending
 * is set, unforced refreshes are held back. The focus and key handlers write through
 * writeReporting(), which turns a refusal into a message.
 */
#include "platform/data/widgets/DbLineEditBase.h"

#include "platform/data/DataError.h"

#include <QKeyEvent>
#include <QTimer>

#include <utility>

namespace orv::data {

DbLineEditBase::DbLineEditBase(QWidget* parent) : QLineEdit(parent), m_link(new FieldDataLink(this))
{
    m_link->writer = [this] { postEditValue(); };
    connect(m_link, &FieldDataLink::refreshRequested, this, [this](bool forced) {
        if (forced || !m_pending) refresh();
    });
    connect(m_link, &FieldDataLink::editableChanged, this, [this] { updateEditable(); });
    connect(this, &QLineEdit::textEdited, this, [this] { onTextEdited(); });
}

QString DbLineEditBase::textFor(const Field& field, bool editing) const
{
    return editing ? field.editText() : field.displayText();
}

QVariant DbLineEditBase::valueFor(const Field&, const QString& text) const
{
    return text;
}

void DbLineEditBase::setEditorReadOnly(bool on)
{
    m_userReadOnly = on;
    updateEditable();
}

void DbLineEditBase::updateEditable()
{
    const Field* f = m_link->field();
    fieldBound(f);
    // Browse state stays typeable: typing starts the edit.
    setReadOnly(m_userReadOnly || !m_link->canEdit());
}

void DbLineEditBase::refresh()
{
    const Field* f = m_link->field();
    // The edit text is shown only where the user can type; a focused but read-only editor keeps
    // the display text.
    setText(f ? textFor(*f, hasFocus() && !isReadOnly()) : QString());
    m_pending = false;
    updateEditable();
}

void DbLineEditBase::onTextEdited()
{
    adjustTypedText();
    if (!m_link->dataset() || !m_link->dataset()->isEditing()) {
        // Entering edit state may refresh this editor; keep what the user typed.
        const QString typed = text();
        const int pos = cursorPosition();
        bool editing = false;
        try {
            editing = m_link->edit();
        } catch (const DataError& e) {
            reportEditorError(this, e.message());
        }
        if (!editing) {
            // Without edit state the typed change is dropped and the field's text comes back.
            refresh();
            return;
        }
        setText(typed);
        setCursorPosition(pos);
    }
    m_pending = true;
}

void DbLineEditBase::postEditValue()
{
    if (!m_pending) return;
    Field* f = m_link->field();
    if (!f) throw DataError(QStringLiteral("Editor %1 has no field").arg(objectName()));
    if (!m_link->dataset()->isEditing() && !m_link->edit())
        throw DataError(QStringLiteral("Trường %1 không được sửa.").arg(f->displayLabel()));
    // Converted before m_pending is cleared, so text that valueFor() refuses stays pending for
    // another try.
    const QVariant v = valueFor(*f, text());
    m_pending = false;  // writing notifies this editor; it must show the stored value
    try {
        f->setValue(v);
    } catch (...) {
        m_pending = true;
        throw;
    }
    refresh();
}

bool DbLineEditBase::writeReporting()
{
    try {
        postEditValue();
        return true;
    } catch (const DataError& e) {
        // While the message is up, m_reporting makes focusOutEvent() return early and stops a
        // second message.
        if (!m_reporting) {
            m_reporting = true;
            reportEditorError(this, e.message());
            m_reporting = false;
        }
        return false;
    }
}

void DbLineEditBase::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!m_pending) refresh();
}

void DbLineEditBase::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (m_reporting) return;
    // The mark counts for one focus loss and is cleared even when nothing is pending.
    if (std::exchange(m_refusalShown, false) && m_pending) {
        // The form said why; the cursor goes back to the text.
        QTimer::singleShot(0, this, [this] { setFocus(); });
        return;
    }
    // The focus change is still under way here, so taking the focus back waits for the event loop.
    if (m_pending && !writeReporting()) {
        // Back to the refused text, so the user can correct it.
        QTimer::singleShot(0, this, [this] { setFocus(); selectAll(); });
        return;
    }
    if (!m_pending) refresh();
}

void DbLineEditBase::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_pending) {
        if (!writeReporting()) {
            selectAll();
            // Accepted so that a refused Enter does not go on to the parent, such as a dialog with
            // a default button.
            e->accept();
            return;
        }
    } else if (e->key() == Qt::Key_Escape && m_pending) {
        refresh();
        selectAll();
    }
    QLineEdit::keyPressEvent(e);
}

}  // namespace orv::data

/*
 * Keeps a multi-line text box and one field in step. The first change by the user puts the dataset
 * into edit and sets m_pending, and postEditValue() stores the whole text. m_loading separates
 * text set by code from typing, because QPlainTextEdit emits textChanged for both.
 */
#include "platform/data/widgets/DbMemo.h"

#include "platform/data/DataError.h"

#include <QTimer>

namespace orv::data {

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this))
{
    m_link->writer = [this] { postEditValue(); };
    connect(m_link, &FieldDataLink::refreshRequested, this, [this](bool forced) {
        if (forced || !m_pending) refresh();
    });
    connect(m_link, &FieldDataLink::editableChanged, this, [this] { setReadOnly(!m_link->canEdit()); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] { onTextChanged(); });
}

void DbMemo::refresh()
{
    m_loading = true;
    const Field* f = m_link->field();
    setPlainText(f ? f->asString() : QString());
    setReadOnly(!m_link->canEdit());
    m_pending = false;
    m_loading = false;
}

void DbMemo::onTextChanged()
{
    // Once an edit is pending, further typing needs no new call of edit().
    if (m_loading || m_pending) return;
    if (!m_link->dataset() || !m_link->dataset()->isEditing()) {
        const QString typed = toPlainText();
        bool editing = false;
        try {
            editing = m_link->edit();
        } catch (const DataError& e) {
            reportEditorError(this, e.message());
        }
        if (!editing) {
            refresh();
            return;
        }
        // Entering edit state may have refreshed the box. The text is put back only when it
        // differs, because setPlainText() loses the cursor position and the undo history.
        if (toPlainText() != typed) {
            m_loading = true;
            setPlainText(typed);
            moveCursor(QTextCursor::End);
            m_loading = false;
        }
    }
    m_pending = true;
}

void DbMemo::postEditValue()
{
    if (!m_pending) return;
    Field* f = m_link->field();
    if (!f) return;
    if (!m_link->dataset()->isEditing() && !m_link->edit())
        throw DataError(QStringLiteral("Trường %1 không được sửa.").arg(f->displayLabel()));
    // Cleared before the write so that a refresh it causes is let through; a failed write sets it
    // again.
    m_pending = false;
    try {
        f->setValue(toPlainText());
    } catch (...) {
        m_pending = true;
        throw;
    }
}

void DbMemo::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    try {
        postEditValue();
    } catch (const DataError& err) {
        reportEditorError(this, err.message());
        QTimer::singleShot(0, this, [this] { setFocus(); });
    }
}

}  // namespace orv::data

/*
 * Binds the combo to one field through its FieldDataLink: refresh() selects the item whose value
 * equals the field's, and choices or typed text go back through setValue(). m_pending marks typed
 * text not yet written, which an unforced refresh leaves alone. m_loading is on while code changes
 * the items or the selection, so the slots ignore the signals this raises.
 */
#include "platform/data/widgets/DbComboBox.h"

#include "platform/data/DataError.h"
#include "platform/data/FieldValue.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace orv::data {

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent), m_link(new FieldDataLink(this))
{
    m_link->writer = [this] { postEditValue(); };
    connect(m_link, &FieldDataLink::refreshRequested, this, [this](bool forced) {
        if (forced || !m_pending) refresh();
    });
    connect(this, &QComboBox::activated, this, [this](int i) { onActivated(i); });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        // Only a change made with the focus in the line edit, outside loading, counts as typing
        // and starts an edit.
        if (m_loading || !isEditable() || !lineEdit()->hasFocus()) return;
        try {
            m_pending = m_link->edit();
        } catch (const DataError& e) {
            reportEditorError(this, e.message());
        }
    });
}

void DbComboBox::setItems(const QStringList& texts, const QVariantList& values)
{
    m_loading = true;
    clear();
    addItems(texts);
    m_values = values;
    m_loading = false;
    refresh();
}

QVariant DbComboBox::valueAt(int index) const
{
    if (index < 0 || index >= count()) return {};
    // Values may be fewer than texts: with texts A, B, C and values 1, 2, index 2 gives the text
    // "C".
    return index < m_values.size() ? m_values[index] : QVariant(itemText(index));
}

void DbComboBox::refresh()
{
    m_loading = true;
    const Field* f = m_link->field();
    int found = -1;
    if (f && !f->isNull())
        for (int i = 0; i < count() && found < 0; ++i) {
            try {
                // Both sides are compared as the field's type. An item that cannot be converted
                // throws and is passed over; the first match wins.
                if (value::equal(f->value(), f->convert(valueAt(i)))) found = i;
            } catch (const DataError&) {
            }
        }
    setCurrentIndex(found);
    if (isEditable() && found < 0) setEditText(f ? f->asString() : QString());
    m_pending = false;
    m_loading = false;
}

void DbComboBox::onActivated(int index)
{
    if (m_loading) return;
    try {
        if (!m_link->edit()) {
            refresh();
            return;
        }
        // A choice from the list replaces text typed before it.
        m_pending = false;
        m_link->field()->setValue(valueAt(index));
    } catch (const DataError& e) {
        refresh();
        reportEditorError(this, e.message());
    }
}

void DbComboBox::postEditValue()
{
    if (!m_pending || !isEditable()) return;
    Field* f = m_link->field();
    if (!f) return;
    if (!m_link->dataset()->isEditing() && !m_link->edit())
        throw DataError(QStringLiteral("Trường %1 không được sửa.").arg(f->displayLabel()));
    // Typed text that equals an item's text stores that item's value; other text is stored as
    // typed.
    const int i = findText(currentText());
    const QVariant v = i >= 0 ? valueAt(i) : QVariant(currentText());
    // Cleared first so that a refresh caused by the write is not held back; a throw sets it again
    // and keeps the text.
    m_pending = false;
    try {
        f->setValue(v);
    } catch (...) {
        m_pending = true;
        throw;
    }
}

void DbComboBox::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    try {
        postEditValue();
    } catch (const DataError& err) {
        reportEditorError(this, err.message());
    }
}

void DbComboBox::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && m_pending) {
        try {
            postEditValue();
        } catch (const DataError& err) {
            reportEditorError(this, err.message());
            e->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(e);
}

}  // namespace orv::data

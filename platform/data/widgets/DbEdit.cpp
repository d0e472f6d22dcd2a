/*
 * Upper-cases typed text and limits its length.
 */
#include "platform/data/widgets/DbEdit.h"

namespace orv::data {

void DbEdit::setMaxTextLength(int length)
{
    m_maxLength = length;
    fieldBound(dataLink()->field());
}

void DbEdit::adjustTypedText()
{
    if (!m_upper) return;
    const QString upper = text().toUpper();
    if (upper == text()) return;
    // setText() moves the cursor to the end, so its place is kept.
    const int pos = cursorPosition();
    setText(upper);
    setCursorPosition(pos);
}

void DbEdit::fieldBound(const Field* field)
{
    // With no limit set here, only text fields give one; otherwise QLineEdit's default of 32767
    // applies.
    int limit = m_maxLength > 0 ? m_maxLength : (field && isTextType(field->type()) ? field->size() : 0);
    setMaxLength(limit > 0 ? limit : 32767);
    if (field) setAlignment(field->qtAlignment());
}

}  // namespace orv::data

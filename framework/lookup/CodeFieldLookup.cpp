/*
 * Filters the events of a line edit and, on focus loss or F5, passes its text to ValidateByLookup.
 * An accepted code goes to the dataset's field and back into the box; a refused one brings the
 * focus back. Two flags link the event filter and check(): m_checking blocks a second check while
 * one runs, and m_f5 marks a check asked for by key.
 */
#include "framework/lookup/CodeFieldLookup.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

CodeFieldLookup::CodeFieldLookup(QLineEdit* box, TZkLookup* lookup, orv::data::DataSource* source,
                                 const QString& fieldName, const QString& caption, bool openOnBlank,
                                 bool onlyWhileEditing)
    : QObject(box), m_box(box), m_lookup(lookup), m_source(source), m_field(fieldName), m_caption(caption),
      m_openOnBlank(openOnBlank), m_onlyWhileEditing(onlyWhileEditing)
{
    box->installEventFilter(this);
}

bool CodeFieldLookup::eventFilter(QObject* watched, QEvent* event)
{
    // A lookup window takes the focus from the box; without m_checking that FocusOut would start
    // another check inside the running one.
    if (watched == m_box && !m_checking) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
            m_f5 = true;
            check();
            return true;
        }
        if (event->type() == QEvent::FocusOut) check();
    }
    return QObject::eventFilter(watched, event);
}

bool CodeFieldLookup::check()
{
    // Having nothing to check counts as success, since false is kept for a lookup that was not
    // accepted.
    if (!m_box || !m_lookup->LookupDataSet()) return true;
    orv::data::Dataset* row = m_source ? m_source->dataset() : nullptr;
    if (m_onlyWhileEditing && !(row && row->isEditing())) return true;
    QString code = m_box->text();
    if (code.trimmed().isEmpty() && !m_openOnBlank && !m_f5) return true;
    m_checking = true;
    bool ok = false;
    try {
        const QString caption = m_caption.isEmpty() ? m_lookup->FormCapTion : m_caption;
        ok = ValidateByLookup(m_lookup, true, QStringLiteral("MA_HIEU"), code, caption, m_f5, m_openOnBlank);
    } catch (...) {
        // Left set after an exception, the flag would make the filter ignore the box from then on.
        m_checking = false;
        throw;
    }
    m_checking = false;
    if (!ok) {
        QPointer<QLineEdit> box(m_box.get());
        // Runs from the event loop, once the current focus change is over; the guarded pointer
        // covers a box deleted meanwhile.
        QTimer::singleShot(0, box, [box] { if (box) box->setFocus(); });
        return false;
    }
    m_f5 = false;
    orv::data::Field* f = row ? row->findField(m_field) : nullptr;
    // Comparing trimmed texts keeps an unchanged code from putting the row in edit: "A01 " and
    // "A01" count as equal.
    if (f && f->asString().trimmed() != code.trimmed()) {
        if (!row->isEditing()) row->edit();
        f->setAsString(code);
    }
    m_box->setText(code);
    return true;
}

TZkLookup* codeLookup(QObject* owner, const char* name, orv::data::Dataset* catalog)
{
    auto* lu = new TZkLookup(owner);
    lu->setObjectName(QString::fromLatin1(name));
    // Stores the dataset pointer's catalog in a lookup owned by `owner`, so callers need not
    // delete the result.
    lu->setLookupDataSet(catalog);
    lu->KeyField = QStringLiteral("MA_HIEU");
    lu->SearchField = QStringLiteral("MA_HIEU");
    lu->FindMode = TZkFindMode::fmAnyPos;
    lu->DataReadOnly = true;
    return lu;
}

/*
 * Watches the code box through an event filter and turns leaving it, or F5, into a run of check(),
 * which hands the trimmed text to ValidateByLookup() and writes the outcome back into the two
 * boxes. The name is read from the catalog row the validation ended on, so it must be read before
 * anything else moves that catalog. m_checking is set during the call because the lookup's window
 * takes the focus, and the resulting events would otherwise start a second check.
 */
#include "framework/lookup/CodeRow.h"

#include "framework/forms/ExitEvent.h"
#include "framework/lookup/zkLookup.h"

#include <QLineEdit>
#include <QTimer>

CodeRow::CodeRow(QLineEdit* codeBox, QLineEdit* nameBox, TZkLookup* lookup, const QString& caption, QObject* parent)
    : CodeRow(codeBox, nameBox, lookup, caption, Options{}, parent)
{
}

CodeRow::CodeRow(QLineEdit* codeBox, QLineEdit* nameBox, TZkLookup* lookup, const QString& caption, Options options,
                 QObject* parent)
    : QObject(parent ? parent : codeBox), m_code(codeBox), m_name(nameBox), m_lookup(lookup), m_caption(caption),
      m_options(options)
{
    codeBox->installEventFilter(this);
}

TZkLookup* CodeRow::catalogLookup(QObject* owner, const QString& name, orv::data::Dataset* catalog)
{
    auto* lookup = new TZkLookup(owner);
    lookup->setObjectName(name);
    lookup->setLookupDataSet(catalog);
    lookup->KeyField = QStringLiteral("MA_HIEU");
    lookup->SearchField = QStringLiteral("MA_HIEU");
    lookup->LookupType = 11;
    lookup->FindMode = TZkFindMode::fmAnyPos;
    return lookup;
}

QString CodeRow::code() const { return m_code ? m_code->text().trimmed() : QString(); }
QString CodeRow::name() const { return m_name ? m_name->text().trimmed() : QString(); }

bool CodeRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_code || m_checking || !m_code->isEnabled())
        return QObject::eventFilter(watched, event);
    switch (exitEventOf(m_code->window(), event)) {
    case ExitEvent::Left:
        // The result is ignored and false is returned, so the box still gets its own focus
        // handling whatever the check decides.
        check(false);
        return false;
    case ExitEvent::F5:
        if (!m_options.f5Checks)
            break;
        check(true);
        return true;
    case ExitEvent::None:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool CodeRow::check(bool f5)
{
    if (!m_code || m_checking)
        return true;
    QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        // With the default options, leaving a blank box clears the name and passes, while F5 in it
        // opens the list.
        const bool opens = f5 ? m_options.f5OpensOnBlank : m_options.blankExitOpensList;
        if (!opens) {
            if (m_name)
                m_name->clear();
            return true;
        }
    }
    m_checking = true;
    // A local copy, since ValidateByLookup() takes the flag by reference and resets it on cancel.
    bool f5Press = f5;
    bool ok = false;
    try {
        ok = ValidateByLookup(m_lookup, true, QStringLiteral("MA_HIEU"), code, m_caption, f5Press, true);
    } catch (...) {
        m_checking = false;
        throw;
    }
    m_checking = false;
    if (!ok) {
        // The box keeps what was typed, and the name of the code that stood before goes:
        // no run may take the typed code with another code's name. The cursor goes back
        // once the lookup has closed.
        if (m_name)
            m_name->clear();
        QPointer<QLineEdit> box(m_code.get());
        // The box is also the timer's context, so nothing runs if it is destroyed before the event
        // loop gets here.
        QTimer::singleShot(0, box, [box] {
            if (box && box->isEnabled() && box->isVisible())
                box->setFocus(Qt::OtherFocusReason);
        });
        return false;
    }
    m_code->setText(code);
    if (m_name)
        m_name->setText(m_lookup->LookupDataSet()->fieldByName(QStringLiteral("TEN_HIEU")).asString());
    return true;
}

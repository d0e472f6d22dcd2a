/*
 * Checks one code box through an event filter: F5 and leaving the box both end in check(), which
 * prepares the row, validates the code and calls `accepted` or `cleared`. Two flags hold checks
 * back: m_checking for this box while its lookup is open, and passingBy for all boxes during one
 * programmed focus move. A filter can't hand a result to whoever moved the focus, so m_refused
 * keeps it for leaveFocused().
 */
#include "tools/ToolCodeField.h"

#include "framework/lookup/zkLookup.h"
#include "framework/messages/FormSteps.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>

namespace {
/// True while a focus move that checks no code box runs.
bool passingBy = false;
}  // namespace

ToolCodeField::ToolCodeField(QLineEdit* box, TZkLookup* lookup, Spec spec, QObject* parent)
    : QObject(parent), m_box(box), m_lookup(lookup), m_spec(std::move(spec))
{
    box->installEventFilter(this);
}

bool ToolCodeField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && !m_checking && !passingBy && m_box->isEnabled() && m_box->window()->isVisible()) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
            m_f5 = true;
            check();
            return true;
        }
        // Not when the focus goes to the lookup this check opened, nor to another window.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            check();
    }
    return QObject::eventFilter(watched, event);
}

void ToolCodeField::focusPassingBy(QWidget* target)
{
    // The call is queued, so the target may be deleted before it runs; QPointer then turns null
    // instead of dangling.
    QPointer<QWidget> w = target;
    QMetaObject::invokeMethod(
        qApp,
        [w] {
            // setFocus sends the focus-out event at once, so the flag needs to stand only around
            // this one call.
            passingBy = true;
            FormSteps::focusIfPossible(w);
            passingBy = false;
        },
        Qt::QueuedConnection);
}

bool ToolCodeField::leaveFocused(const QList<ToolCodeField*>& fields, QWidget* next)
{
    QWidget* focused = QApplication::focusWidget();
    for (ToolCodeField* f : fields)
        if (f->m_box == focused) {
            // Cleared first, because an old refusal would be reported if the focus move started no
            // check.
            f->m_refused = false;
            if (next)
                next->setFocus(Qt::OtherFocusReason);
            return !f->m_refused;
        }
    return true;
}

bool ToolCodeField::check()
{
    m_refused = false;
    if (!m_box || m_checking)
        return true;
    // Read before the row goes into edit, which shows the field's stored value again.
    const QString typed = m_box->text();
    if (m_spec.prepare && !m_spec.prepare()) {
        // Reset here too, or the next plain exit would be taken for F5.
        m_f5 = false;
        return true;
    }
    if (m_box->text() != typed)
        m_box->setText(typed);
    QString code = typed.trimmed();
    if (code.isEmpty() && !m_spec.required && !m_f5) {
        if (m_spec.cleared)
            m_spec.cleared();
        return true;
    }
    m_checking = true;
    bool ok = false;
    try {
        ok = ValidateByLookup(m_lookup, m_lookup->DataReadOnly, QStringLiteral("MA_HIEU"), code, m_spec.caption, m_f5,
                              m_spec.required);
    } catch (...) {
        // If m_checking stayed set after an error, later checks of this box would all be skipped.
        m_checking = false;
        m_f5 = false;
        throw;
    }
    m_checking = false;
    m_f5 = false;
    m_refused = !ok;
    if (!ok) {
        if (m_box)
            m_box->setText(typed);
        FormSteps::focusLater(m_box);
        return false;
    }
    m_box->setText(code);
    if (code.isEmpty()) {
        if (m_spec.cleared)
            m_spec.cleared();
    } else if (m_spec.accepted) {
        // The name comes from the catalog's current row, so this relies on the validation leaving
        // the catalog on the accepted code.
        m_spec.accepted(code, m_lookup->LookupDataSet()->fieldByName(QStringLiteral("TEN_HIEU")).asString());
    }
    return true;
}

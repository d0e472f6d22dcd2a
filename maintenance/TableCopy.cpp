/*
 * Copies rows between two datasets by field name while holding the calling form open.
 * CopyAllRows() walks the source, appends a target row for each source row and fills it through
 * CopyFieldsByName(), saving at every hundredth row and at the end. It handles window events on
 * each pass, which would let the user close the form in mid-copy; a FormCloseLock held for the
 * whole call prevents that. CopyContext may lack a log, but newId must be set when rows are
 * renumbered.
 */
#include "maintenance/TableCopy.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

using orv::data::Dataset;
using orv::data::DatasetState;
using orv::data::Field;
using orv::data::FieldType;

namespace {

bool isCharacterField(FieldType t)
{
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString
           || t == FieldType::FixedWideChar;
}

/// Strips every character up to U+0020 from both ends.
QString stripControls(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

void saveRow(Dataset& ds)
{
    if (ds.isEditing())
        ds.post();
}

void resolveClientQuery(Dataset& ds)
{
    if (auto* query = dynamic_cast<ClientQuery*>(&ds))
        query->resolve();
}

}  // namespace

CopyContext CopyContext::forForm(QWidget* form, QPlainTextEdit* mLog)
{
    CopyContext c;
    c.form = form;
    // The widget is captured as a bare pointer, so it must outlive the context and its copies.
    c.log = [mLog](const QString& line) { mLog->appendPlainText(line); };
    c.newId = [] { return TSDMDF->GetAutoInc(QStringLiteral("G_ID")); };
    return c;
}

bool CopyFieldsByName(Dataset& source, Dataset& target)
{
    // A target already in editing is used as it stands, which lets CopyAllRows() fill the row it
    // has just appended.
    if (!target.isEditing() && target.canModify())
        target.edit();
    if (!target.isEditing())
        return false;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field& from = *source.field(i);
        Field* to = target.findField(from.name());
        if (!to)
            continue;
        if (isCharacterField(to->type())) {
            QString text = from.asString();
            if (to->size() > 0 && text.size() > to->size())
                text.truncate(to->size());
            // Stripping follows the cut, so the result can be shorter than the field: with size 5,
            // two spaces and "ABCDEF" are cut to two spaces and "ABC", then stored as "ABC".
            text = stripControls(text);
            if (!text.isEmpty())
                to->setValue(text);
        } else {
            to->setValue(from.value());
        }
    }
    return true;
}

void CopyAllRows(Dataset& source, Dataset& target, bool renumber, const QString& keyField, const CopyContext& context)
{
    FormCloseLock lock(context.form);
    auto logCount = [&](int count) {
        if (context.log)
            context.log(QString::number(count) + QStringLiteral(" bản ghi"));
    };
    source.first();
    int count = 0;
    while (!source.eof()) {
        ++count;
        QCoreApplication::processEvents();
        if (renumber) {
            // The identifier goes into the source row first; the copy by name below then carries
            // it to the target.
            const qint64 id = context.newId();
            source.edit();
            source.fieldByName(keyField).setAsInteger(id);
        }
        target.append();
        CopyFieldsByName(source, target);
        // With 250 rows this branch runs at 100 and 200, and the end-of-source branch below logs
        // 250. An empty source logs nothing.
        if (count % 100 == 0) {
            if (renumber)
                saveRow(source);
            saveRow(target);
            resolveClientQuery(target);
            logCount(count);
        }
        source.next();
        if (source.eof()) {
            saveRow(target);
            resolveClientQuery(target);
            logCount(count);
        }
    }
}

FormCloseLock::FormCloseLock(QWidget* form) : m_form(form)
{
    if (!form)
        return;
    for (const char* name : {"btChapNhan", "btHuyBo"})
        if (auto* button = form->findChild<QWidget*>(QString::fromLatin1(name))) {
            // The earlier state is kept so that a button disabled before the lock stays disabled
            // after it.
            m_buttons.append({button, button->isEnabled()});
            button->setEnabled(false);
        }
    // Installed on the application after the form's own key preview, so it sees Esc first.
    qApp->installEventFilter(this);
}

FormCloseLock::~FormCloseLock()
{
    qApp->removeEventFilter(this);
    for (auto& [button, wasEnabled] : m_buttons)
        if (button)
            button->setEnabled(wasEnabled);
}

bool FormCloseLock::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other top-level windows pass through, so a dialog over the form can still be
    // closed.
    if (!m_form || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != m_form)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Close && watched == m_form) {
        event->ignore();
        return true;
    }
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        return true;
    return QObject::eventFilter(watched, event);
}

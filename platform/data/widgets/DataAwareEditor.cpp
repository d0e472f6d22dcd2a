/*
 * Finds the data-aware editor around a widget, posts the focused one's value, and sends editor
 * errors to the installed handler or, while that is empty, to a message box.
 */
#include "platform/data/widgets/DataAwareEditor.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace orv::data {
namespace {

EditorErrorHandler& handler()
{
    static EditorErrorHandler h;
    return h;
}

}  // namespace

DataAwareEditor* dataAwareEditorOf(QWidget* widget)
{
    // Focus may sit on a child inside the editor, so parents are tried too, up to and including
    // the window.
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* e = dynamic_cast<DataAwareEditor*>(w)) return e;
    return nullptr;
}

bool postFocusedEditValue()
{
    DataAwareEditor* e = dataAwareEditorOf(QApplication::focusWidget());
    if (!e) return false;
    e->postEditValue();
    return true;
}

void setEditorErrorHandler(EditorErrorHandler h) { handler() = std::move(h); }

void reportEditorError(QWidget* editor, const QString& message)
{
    if (handler()) {
        handler()(editor, message);
        return;
    }
    QMessageBox::warning(editor ? editor->window() : nullptr, QStringLiteral("Chú ý"), message);
}

}  // namespace orv::data

#pragma once

#include "platform/data/FieldDataLink.h"

#include <QString>

#include <functional>

class QWidget;

namespace orv::data {

/// What every data-aware editor offers, so a save can first write the text of whichever
/// editor holds the focus.
class DataAwareEditor {
public:
    virtual ~DataAwareEditor() = default;
    virtual FieldDataLink* dataLink() = 0;
    /// Writes the value being typed into the field (putting the dataset into edit when
    /// needed). Throws DataError when the value is refused; does nothing when nothing is
    /// pending.
    virtual void postEditValue() = 0;
    /// True while the control holds typed text not yet written.
    virtual bool hasPendingEdit() const = 0;
    /// The form has just shown why the text being typed is refused (a check run as the
    /// cursor leaves): this focus-out keeps the text, unwritten, without a message of the
    /// editor's own.
    virtual void refusalShown() {}

    void setDataSource(DataSource* source) { dataLink()->setDataSource(source); }
    void setFieldName(const QString& name) { dataLink()->setFieldName(name); }
};

/// The editor that `widget` is, or whose inner control it is; nullptr when none.
DataAwareEditor* dataAwareEditorOf(QWidget* widget);
/// Writes the value of the focused data-aware editor (see postEditValue); false when the
/// focus is not in one. Throws DataError when the value is refused.
bool postFocusedEditValue();

/// Shows a refusal that happened inside an event (focus leaving an editor, a click), where
/// no caller can catch it. The default shows a warning box over the editor's window; the
/// application installs its own message presenter here.
using EditorErrorHandler = std::function<void(QWidget* editor, const QString& message)>;
void setEditorErrorHandler(EditorErrorHandler handler);
void reportEditorError(QWidget* editor, const QString& message);

}  // namespace orv::data

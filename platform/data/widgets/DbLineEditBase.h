#pragma once

#include "platform/data/widgets/DataAwareEditor.h"

#include <QLineEdit>

namespace orv::data {

/// Shared behaviour of the one-line data-aware editors: shows the field of the current row
/// (display text, edit text while focused), puts the dataset into edit when the user types,
/// and writes back when the focus leaves, on Enter and on postEditValue(). Esc drops the
/// typed text. Subclasses say how text and value convert.
class DbLineEditBase : public QLineEdit, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DbLineEditBase(QWidget* parent = nullptr);

    FieldDataLink* dataLink() override { return m_link; }
    void postEditValue() override;
    bool hasPendingEdit() const override { return m_pending; }
    void refusalShown() override { m_refusalShown = true; }
    /// A read-only editor never edits, whatever its field allows.
    void setEditorReadOnly(bool on);
    bool isEditorReadOnly() const { return m_userReadOnly; }

protected:
    /// Text shown for the field's value.
    virtual QString textFor(const Field& field, bool editing) const;
    /// The value to write for `text`; throws DataError when the text is not acceptable.
    virtual QVariant valueFor(const Field& field, const QString& text) const;
    /// Called on every user edit before the dataset is put into edit (upper-casing and such).
    virtual void adjustTypedText() {}
    /// Called when the bound field may have changed (limits, alignment).
    virtual void fieldBound(const Field* field) { Q_UNUSED(field); }

    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    void refresh();

private:
    void onTextEdited();
    void updateEditable();
    /// Writes and reports a refusal; false when refused.
    bool writeReporting();

    FieldDataLink* m_link;
    bool m_pending = false;
    bool m_userReadOnly = false;
    bool m_reporting = false;
    bool m_refusalShown = false;
};

}  // namespace orv::data

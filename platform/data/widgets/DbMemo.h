#pragma once

#include "platform/data/widgets/DataAwareEditor.h"

#include <QPlainTextEdit>

namespace orv::data {

/// Multi-line text editor bound to a field; writes back when the focus leaves and on
/// postEditValue() (Enter starts a new line).
class DbMemo : public QPlainTextEdit, public DataAwareEditor {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);

    FieldDataLink* dataLink() override { return m_link; }
    void postEditValue() override;
    bool hasPendingEdit() const override { return m_pending; }

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void refresh();
    void onTextChanged();

    FieldDataLink* m_link;
    bool m_loading = false;
    bool m_pending = false;
};

}  // namespace orv::data

#pragma once

#include "framework/forms/baseedit.h"

#include <QHash>

/// The data-entry base of the register's cards and catalogs: Shift+Tab counts as Up, the
/// last key is kept in `LastKeyPress` (Qt key code), and a control can hand the focus on to
/// a chosen one when it is left forward.
class TRegisterEditForm : public TbaseEditForm {
    Q_OBJECT
public:
    explicit TRegisterEditForm(QWidget* owner = nullptr);
    ~TRegisterEditForm() override;

    int LastKeyPress = 0;

protected:
    bool FormKeyDown(QKeyEvent* key) override;
    /// When `from` (or a control inside it) loses the focus to a control of this form outside
    /// it by a key that moves forward (Tab, Enter, Down; never Up or Shift+Tab), the focus goes
    /// to the first of `to` that can take it.
    void handOnWhenLeft(QWidget* from, const QList<QWidget*>& to);

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    QHash<QWidget*, QList<QWidget*>> m_handOn;
    QMetaObject::Connection m_focusWatch;
};

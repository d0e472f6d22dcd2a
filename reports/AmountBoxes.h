#pragma once

#include "framework/client/AmountCondition.h"
#include "framework/forms/LivePointer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>

/// The amount boxes of a report, owned by the form that shows them: the mode box ("=", ">=",
/// "<=", "Trong khoảng", "Bỏ qua") and its two amounts, typed the Vietnamese way and shown
/// grouped once left. Leaving the mode box enables the amounts its mode uses (the first for
/// "=", ">=", "<=", both for "Trong khoảng", none otherwise) and sends the cursor to the
/// first amount, or for no condition to `otherwise` when that box can take it. The amounts
/// are read as whole đồng, the fraction cut off toward zero; a blank box, or text that is no
/// amount, reads as 0. No entry of these boxes shows a message.
class AmountBoxes : public QObject {
    Q_OBJECT
public:
    AmountBoxes(QComboBox* mode, QLineEdit* amount1, QLineEdit* amount2, QWidget* otherwise, QObject* owner);

    /// The condition the boxes give, its mode by the mode box's text.
    AmountCondition condition() const;
    /// The mode box's item index, as the summary functions take it: -1 for a typed text that
    /// is none of the items.
    int index() const;
    qint64 amount1() const;
    qint64 amount2() const;

    QComboBox* modeBox() const { return m_mode; }
    QLineEdit* amount1Box() const { return m_amount1; }
    QLineEdit* amount2Box() const { return m_amount2; }

    /// The whole-đồng part of an amount box, truncated toward zero; 0 when blank or unreadable.
    static qint64 wholeAmountIn(const QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void modeExit();

    LivePointer<QComboBox> m_mode;
    LivePointer<QLineEdit> m_amount1, m_amount2;
    LivePointer<QWidget> m_otherwise;
};

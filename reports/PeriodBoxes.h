#pragma once

#include "framework/forms/LivePointer.h"

#include <QDate>
#include <QLineEdit>
#include <QObject>

/// The period boxes of a list, "Từ ngày" and "Đến ngày", owned by the form that shows them:
/// dates typed as the data-entry forms' ones. Leaving either box empty, or holding a date
/// outside the working year, shows its message ("Chú ý", OK only) and puts the cursor back
/// into the box; the focus the message moves starts no other exit.
class PeriodBoxes : public QObject {
    Q_OBJECT
public:
    /// Makes `from` and `to` date boxes and watches their exits; `owner` (the form) owns the
    /// group.
    PeriodBoxes(QLineEdit* from, QLineEdit* to, QObject* owner);

    /// The working year the exits check against; the boxes are set to 1 January ..
    /// 31 December of it.
    void setYear(int year);

    QLineEdit* fromBox() const { return m_from; }
    QLineEdit* toBox() const { return m_to; }
    /// What the boxes read as now; invalid for a blank box or one that holds no date.
    QDate from() const;
    QDate to() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exit(QLineEdit* box, bool from);

    LivePointer<QLineEdit> m_from, m_to;
    int m_year = 0;
    bool m_messageShown = false;
};

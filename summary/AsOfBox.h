#pragma once

#include <QDate>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

/// The as-of box "Đến ngày" of the summary forms, owned by the form that shows it: dates
/// typed as the data-entry forms' ones, empty at first; leaving it checks nothing (any date
/// goes, also one of another year).
class AsOfBox : public QObject {
    Q_OBJECT
public:
    /// Makes `box` a date box; `owner` (the form) owns the group.
    AsOfBox(QLineEdit* box, QObject* owner);

    /// Empties the box, as the form opens.
    void clear();
    /// The box's date, or 31 December of `workingYear` when it holds none.
    QDate date(int workingYear) const;

    QLineEdit* box() const { return m_box; }

private:
    QPointer<QLineEdit> m_box;
};

#pragma once

#include "platform/data/widgets/DbLineEditBase.h"

#include <QDate>

#include <functional>

namespace orv::data {

/// Editor of a date field, typed as "dd/mm/yyyy" or as the digits alone (see DateTyping);
/// the slashes are filled in while the user types at the end. Empty text clears the field;
/// text that is no date is refused when written.
class DbDateEdit : public DbLineEditBase {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);

    /// The date the box's text reads as; invalid when blank or no date.
    QDate typedDate() const;

    /// Where the year whose century a two-digit year takes is read (the user's working
    /// year); without a source, or when it gives no year, the current year.
    static void setWorkingYearSource(std::function<int()> source);
    static int workingYear();

protected:
    QString textFor(const Field& field, bool editing) const override;
    QVariant valueFor(const Field& field, const QString& text) const override;
    /// Fills in the slashes of text typed at the end.
    void adjustTypedText() override;

private:
    QString m_before;
};

}  // namespace orv::data

#pragma once

#include "platform/data/widgets/DbLineEditBase.h"

namespace orv::data {

/// Editor of a date field, typed as "dd/mm/yyyy"; empty text clears the field.
class DbDateEdit : public DbLineEditBase {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);

protected:
    QString textFor(const Field& field, bool editing) const override;
    QVariant valueFor(const Field& field, const QString& text) const override;
};

}  // namespace orv::data

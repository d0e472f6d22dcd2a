#pragma once

#include "platform/data/widgets/DbLineEditBase.h"

namespace orv::data {

/// Editor of a number or money field: right-aligned, shown with the display format
/// (",0;(,0)", ",0.00;(,0.00)") and edited with the edit format; typed text reads '.' as
/// thousands and ',' as decimal mark. Formats set here win over the field's.
class DbNumberEdit : public DbLineEditBase {
    Q_OBJECT
public:
    explicit DbNumberEdit(QWidget* parent = nullptr);

    void setDisplayFormat(const QString& format) { m_displayFormat = format; refresh(); }
    void setEditFormat(const QString& format) { m_editFormat = format; refresh(); }
    const QString& displayFormat() const { return m_displayFormat; }
    const QString& editFormat() const { return m_editFormat; }

protected:
    QString textFor(const Field& field, bool editing) const override;
    QVariant valueFor(const Field& field, const QString& text) const override;

private:
    QString m_displayFormat;
    QString m_editFormat;
};

}  // namespace orv::data

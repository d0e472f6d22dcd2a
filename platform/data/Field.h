#pragma once

#include "platform/data/Currency.h"
#include "platform/data/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

namespace orv::data {

class Dataset;

/// Where a field's value comes from: the row itself, the dataset's calculation hook, or a
/// look-up of a key in another dataset.
enum class FieldKind { Data, Calculated, Lookup };

enum class FieldAlignment { Auto, Left, Center, Right };

/// One column of a Dataset: its definition, its display settings and typed access to its
/// value in the dataset's current row (the edit buffer while editing).
///
/// Fields belong to their dataset and live until it drops them (clearFields, or a reload
/// that no longer delivers an automatically created field); hold names, not pointers,
/// across a reopen. Names match without case.
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset* dataset() const { return m_dataset; }
    const QString& name() const { return m_name; }
    FieldType type() const { return m_type; }
    /// Text length limit in characters; 0 means unlimited.
    int size() const { return m_size; }
    FieldKind kind() const { return m_kind; }
    /// Position in the dataset's field list.
    int index() const { return m_index; }
    /// True when the field was declared by code (kept over reloads), false when a row set
    /// created it.
    bool isDeclared() const { return m_declared; }

    // --- definition and display settings --------------------------------------------------
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    /// Characters; 0 means "from the type and size".
    int displayWidth = 0;
    FieldAlignment alignment = FieldAlignment::Auto;
    /// Number format (",0;(,0)") or date format ("dd/mm/yyyy"); empty = plain text.
    QString displayFormat;
    /// Format while the value is edited; empty means the display format.
    QString editFormat;
    /// Provider flags: written by INSERT/UPDATE, compared in WHERE, part of the key.
    bool inUpdate = true;
    bool inWhere = false;
    bool inKey = false;
    QString originTable;
    QString originColumn;

    /// Lookup fields: the value of `lookupResultField` in `lookupDataset` on the row whose
    /// `lookupKeyFields` equal this dataset's `keyFields` (";"-separated lists).
    QString keyFields;
    Dataset* lookupDataset = nullptr;
    QString lookupKeyFields;
    QString lookupResultField;

    /// Runs after a new value was placed (the field reads the new value); throwing refuses
    /// the value, which is then put back.
    std::function<void(Field&)> onValidate;
    /// Runs after a value was accepted.
    std::function<void(Field&)> onChange;

    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& label) { m_label = label; }
    /// displayWidth, or a width derived from the type and size.
    int effectiveDisplayWidth() const;
    /// The alignment to draw with: Auto is right for numbers, left otherwise.
    Qt::Alignment qtAlignment() const;

    // --- value of the current row -------------------------------------------------------
    QVariant value() const;
    bool isNull() const;
    /// The value as the row was read (before the logged edits); null for a row inserted here.
    QVariant oldValue() const;
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    Currency asCurrency() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    /// The value laid out with the display format (the edit format when `forEdit`).
    QString displayText() const;
    QString editText() const;
    /// `v` laid out as this field shows it.
    QString formatValue(const QVariant& v, bool forEdit = false) const;

    /// Converts `v` by the field type and writes it into the edit buffer; the dataset must be
    /// in edit or insert state. Throws DataError for a value that does not convert, text
    /// longer than size(), a read-only field, or a refusal of onValidate.
    void setValue(const QVariant& v);
    void setAsString(const QString& text) { setValue(text); }
    void setAsInteger(qint64 v) { setValue(QVariant::fromValue<qint64>(v)); }
    void setAsFloat(double v) { setValue(v); }
    void setAsCurrency(Currency v) { setValue(QVariant::fromValue(v)); }
    void setAsDate(const QDate& v) { setValue(v); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void clear() { setValue(QVariant()); }

    /// `v` converted by the field type and checked against size(); throws DataError.
    QVariant convert(const QVariant& v) const;

private:
    friend class Dataset;
    Field(Dataset* owner, const QString& name, FieldType type, int size, FieldKind kind, bool declared);

    Dataset* m_dataset;
    QString m_name;
    QString m_label;
    FieldType m_type;
    int m_size;
    FieldKind m_kind;
    int m_index = -1;
    bool m_declared;
};

}  // namespace orv::data

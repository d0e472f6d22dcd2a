#pragma once

#include "platform/data/Currency.h"
#include "platform/data/FieldType.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace orv::data {

/// Direction of a parameter; the numbers travel on the wire.
enum class ParamType : int { Unknown = 0, Input = 1, Output = 2, InputOutput = 3, Result = 4 };

/// One named parameter of a statement. Setting a typed value also sets its data type.
class Param {
public:
    Param() = default;
    explicit Param(const QString& name, ParamType type = ParamType::Input) : m_name(name), m_paramType(type) {}

    const QString& name() const { return m_name; }
    ParamType paramType() const { return m_paramType; }
    void setParamType(ParamType t) { m_paramType = t; }
    FieldType dataType() const { return m_dataType; }
    void setDataType(FieldType t) { m_dataType = t; }

    /// Null (an invalid QVariant) until a value is set.
    const QVariant& value() const { return m_value; }
    bool isNull() const { return !m_value.isValid() || m_value.isNull(); }
    /// Sets the value; the data type follows the value's kind when it was not set.
    void setValue(const QVariant& v);
    void setAsString(const QString& v) { set(FieldType::String, v); }
    void setAsInteger(int v) { set(FieldType::Integer, v); }
    void setAsLargeInt(qint64 v) { set(FieldType::LargeInt, QVariant::fromValue<qint64>(v)); }
    void setAsSmallInt(int v) { set(FieldType::SmallInt, v); }
    void setAsFloat(double v) { set(FieldType::Float, v); }
    void setAsCurrency(Currency v) { set(FieldType::Currency, QVariant::fromValue(v)); }
    void setAsDate(const QDate& v) { set(FieldType::Date, v); }
    void setAsDateTime(const QDateTime& v) { set(FieldType::DateTime, v); }
    void setAsBoolean(bool v) { set(FieldType::Boolean, v); }
    /// Back to null; the data type stays.
    void clear() { m_value = QVariant(); }

private:
    void set(FieldType t, const QVariant& v) { m_dataType = t; m_value = v; }

    QString m_name;
    ParamType m_paramType = ParamType::Input;
    FieldType m_dataType = FieldType::Unknown;
    QVariant m_value;
};

/// The ordered parameter list of a statement, names matched without case.
class Params {
public:
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    Param& operator[](int i) { return m_items[i]; }
    const Param& operator[](int i) const { return m_items[i]; }
    QVector<Param>::iterator begin() { return m_items.begin(); }
    QVector<Param>::iterator end() { return m_items.end(); }
    QVector<Param>::const_iterator begin() const { return m_items.begin(); }
    QVector<Param>::const_iterator end() const { return m_items.end(); }

    /// The parameter named `name`, or nullptr.
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    /// The parameter named `name`; throws DataError when the list has none.
    Param& param(const QString& name);
    const Param& param(const QString& name) const;
    /// Adds a parameter (or returns the existing one of that name).
    Param& add(const QString& name, ParamType type = ParamType::Input);
    void clear() { m_items.clear(); }
    QStringList names() const;

    /// Replaces the list by the parameters of `sql` in order of first appearance; a name that
    /// was already in the list keeps its value and types.
    void rebuildFrom(const QString& sql);
    /// Copies value and types of every parameter of `other` whose name is in this list.
    void assignValues(const Params& other);

private:
    QVector<Param> m_items;
};

/// A statement with its `:name` placeholders turned into positional ones ($1..$n).
struct PositionalSql {
    QString text;
    /// names[k] is the parameter bound to $(k+1); each name once, in order of first appearance.
    QStringList names;
};

namespace sql {

/// The `:name` placeholders of `sql` in order of first appearance, each once (names compared
/// without case; the first spelling is kept). String literals ('..', E'..', $tag$..$tag$),
/// quoted identifiers, -- and /* */ comments and `::` casts are skipped.
QStringList parameterNames(const QString& sql);

/// `sql` with every `:name` replaced by `$k`, a repeated name by the same number.
PositionalSql toPositional(const QString& sql);

}  // namespace sql
}  // namespace orv::data

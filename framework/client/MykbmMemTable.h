#pragma once

#include "platform/data/MemTable.h"

#include <QStringList>
#include <QVariant>

/// A memory table that carries its own SQL text and parameters and is filled by the
/// multi-query client (TZkMultiQueryClient). `Tag` 0 asks for the statement's rows; any
/// other value only executes it. Opening it without a fetch gives an empty table.
class TZkKbmMemTable : public orv::data::MemTable {
public:
    explicit TZkKbmMemTable(const QString& objectName = {}) : orv::data::MemTable(objectName) {}

    /// When true (the default) a new SQL text rebuilds the parameter list from the text,
    /// keeping the values of the names that remain.
    bool ParamCheck() const { return paramCheck; }
    void setParamCheck(bool on) { paramCheck = on; }

    QStringList SQL() const { return sql().isEmpty() ? QStringList() : sql().split(QLatin1Char('\n')); }
    /// Takes the lines only when their text differs from the current one.
    void setSQL(const QStringList& lines) { setSql(lines.join(QLatin1Char('\n'))); }

    orv::data::Params& Params() { return params(); }
    /// Copies the values (and types) of same-named parameters.
    void setParams(const orv::data::Params& other) { params().assignValues(other); }

    int Tag() const { return tag; }
    void setTag(int value) { tag = value; }

    /// The parameter block of the multi-query request for this table.
    QVariant BuildParamsArray() const;
};

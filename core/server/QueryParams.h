#pragma once

#include "platform/data/FieldType.h"
#include "platform/middleware/ParamBlock.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace orv::server {

/// One named parameter of a statement on the server.
struct QueryParam {
    QString name;
    orv::mw::query::ParamKind kind = orv::mw::query::ParamKind::Unknown;
    orv::data::FieldType dataType = orv::data::FieldType::Unknown;
    QVariant value;   ///< null: invalid QVariant
};

/// The parameters of one statement, in the order of their `$n` numbers.
class QueryParams {
public:
    QueryParams() = default;
    explicit QueryParams(const QStringList& names);

    QVector<QueryParam>& items() { return m_items; }
    const QVector<QueryParam>& items() const { return m_items; }
    /// The parameter named `name` (without regard to case), or nullptr.
    QueryParam* find(const QString& name);
    void clearValues();
    /// Takes the value of every entry that carries input; each must name a parameter here
    /// (else MwError "Parameter NAME not found"). A parameter without a kind or data type of
    /// its own gets the entry's.
    void assign(const QVector<orv::mw::query::ParamEntry>& entries);

private:
    QVector<QueryParam> m_items;
};

/// Reads a block in array form into `params`: every value is cleared first, then the block's
/// input entries are assigned. Throws orv::mw::MwError (see orv::mw::query::decodeParamArray).
void ParseParamArray(QueryParams& params, const QVariant& block);

/// Reads a block in text form into `params` (values not named in it are kept). Throws
/// orv::mw::MwError (see orv::mw::query::decodeParamText).
void ParseParamString(QueryParams& params, const QString& block);

/// Reads a block as a multi-query call carries it: array form, text form, or none.
void ParseParamBlock(QueryParams& params, const QVariant& block);

}  // namespace orv::server

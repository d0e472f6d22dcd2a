#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace orv::server {

/// Parameter kinds as they travel in a parameter block.
enum ParamKind : int { ParamUnknown = 0, ParamInput = 1, ParamOutput = 2, ParamInputOutput = 3, ParamResult = 4 };

/// One named parameter of a statement on the server.
struct QueryParam {
    QString name;
    int kind = ParamUnknown;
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

private:
    QVector<QueryParam> m_items;
};

/// Error numbers of the parameter-block readers.
constexpr int ErrUnknownParamType = 0x2050001;
constexpr int ErrUnsupportedParamType = 0x2050002;

/// Reads a block in array form `[1, [name, ptype, dtype, value], ...]` into `params`:
/// every value is cleared first; only input (and unset, and input-output) entries are
/// taken; each must name an existing parameter. Throws orv::mw::MwError.
void ParseParamArray(QueryParams& params, const QVariant& block);

/// Reads a block in text form: entries `name[,ptype[,dtype]][=value]` separated by ";",
/// each possibly in double quotes (a doubled quote stands for one); values are converted by
/// the parameter's data type. Throws orv::mw::MwError with the numbers above.
void ParseParamString(QueryParams& params, const QString& block);

/// Converts a value text by data type as ParseParamString does (exposed for its tests).
QVariant convertParamText(const QString& name, orv::data::FieldType type, const QString& text);

}  // namespace orv::server

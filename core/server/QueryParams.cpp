/*
 * Keeps a statement's parameters by position and fills them by name from decoded client blocks.
 * The three parse functions differ in their decoder, and the array form alone clears the old
 * values first. All end in assign, which looks up each input entry through find.
 */
#include "core/server/QueryParams.h"

#include "platform/middleware/MwError.h"

namespace query = orv::mw::query;

namespace orv::server {

QueryParams::QueryParams(const QStringList& names)
{
    m_items.reserve(names.size());
    for (const QString& n : names)
        m_items.append(QueryParam{n, query::ParamKind::Unknown, orv::data::FieldType::Unknown, QVariant()});
}

QueryParam* QueryParams::find(const QString& name)
{
    for (auto& p : m_items)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void QueryParams::clearValues()
{
    // Kind and data type stay, so those taken from an earlier block still take precedence over the
    // next entry's.
    for (auto& p : m_items)
        p.value = QVariant();
}

void QueryParams::assign(const QVector<query::ParamEntry>& entries)
{
    for (const query::ParamEntry& entry : entries) {
        if (!query::carriesInput(entry.kind))
            continue;
        QueryParam* p = find(entry.name);
        // Entries before the unknown one are already stored when this throws. A name repeated in
        // the block ends with its last value.
        if (!p)
            throw orv::mw::MwError(orv::mw::Failed, QStringLiteral("Parameter %1 not found").arg(entry.name));
        if (p->dataType == orv::data::FieldType::Unknown)
            p->dataType = entry.dataType;
        if (p->kind == query::ParamKind::Unknown)
            p->kind = entry.kind;
        p->value = entry.value;
    }
}

void ParseParamArray(QueryParams& params, const QVariant& block)
{
    params.clearValues();
    params.assign(query::decodeParamArray(block));
}

void ParseParamString(QueryParams& params, const QString& block)
{
    params.assign(query::decodeParamText(block));
}

void ParseParamBlock(QueryParams& params, const QVariant& block)
{
    params.assign(query::decodeParamBlock(block));
}

}  // namespace orv::server

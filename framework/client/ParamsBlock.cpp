/*
 * Turns a parameter list into a nested variant list.
 */
#include "framework/client/ParamsBlock.h"

QVariant BuildParamsBlock(const orv::data::Params& params)
{
    if (params.isEmpty())
        return QVariant();
    QVariantList block;
    block.reserve(params.count() + 1);
    block.append(1);
    // The QVariant wrapper keeps each entry one nested element, so two parameters give a block of
    // three.
    for (const orv::data::Param& p : params)
        block.append(QVariant(QVariantList{p.name(), int(p.paramType()), int(p.dataType()),
                                           p.isNull() ? QVariant() : p.value()}));
    return block;
}

/*
 * Maps the procedure name a client sends to a fixed entry: the name used in the database and the
 * parameters it takes. The chain of comparisons is the whole list, so a procedure without a branch
 * gets no entry. Nothing is run and no state is kept here.
 */
#include "core/server/PublishedProcedures.h"

using orv::data::FieldType;

namespace orv::server {

std::optional<ProcedureSpec> findProcedure(const QString& requestedName)
{
    // Case and outer spaces do not matter, so " @tinhhaomon " finds the first entry. The "@" does:
    // TINHHAOMON without it finds nothing.
    const QString name = requestedName.trimmed().toUpper();
    if (name == QLatin1String("@TINHHAOMON"))
        return ProcedureSpec{QStringLiteral("ptinhhaomon"),
                             {{QStringLiteral("PNGAY"), FieldType::Date}, {QStringLiteral("PMA_DV2"), FieldType::WideString}}};
    if (name == QLatin1String("@XOAHAOMON"))
        return ProcedureSpec{QStringLiteral("pxoahaomon"),
                             {{QStringLiteral("PNAM"), FieldType::Integer}, {QStringLiteral("PMA_DV2"), FieldType::WideString}}};
    if (name == QLatin1String("@SETSVRSEQID"))
        return ProcedureSpec{QStringLiteral("psetsvrseqid"), {{QStringLiteral("PNEWVALUE"), FieldType::LargeInt}}};
    // The restore's last step: the unit's rows replaced by those staged under one run.
    if (name == QLatin1String("@PHUCHOIDV"))
        return ProcedureSpec{QStringLiteral("prestoredv"),
                             {{QStringLiteral("PRUN"), FieldType::WideString}, {QStringLiteral("PMA_DV2"), FieldType::WideString}}};
    if (name == QLatin1String("@HUYPHUCHOIDV"))
        return ProcedureSpec{QStringLiteral("orv_discard_restore"),
                             {{QStringLiteral("PRUN"), FieldType::WideString}, {QStringLiteral("PMA_DV2"), FieldType::WideString}}};
    // The empty list does not mean a call without parameters: the flag set to true leaves their
    // number and order to the client's block.
    if (name == QLatin1String("PDELLALLDV"))
        return ProcedureSpec{QStringLiteral("pdellalldv"), {}, true};
    if (name == QLatin1String("PCHECKCHUAN"))
        return ProcedureSpec{QStringLiteral("pcheckchuan"), {}, true};
    return std::nullopt;
}

}  // namespace orv::server

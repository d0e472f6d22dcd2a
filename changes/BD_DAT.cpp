/*
 * Names the land browser's form; its queries and behaviour go to TKindChangeBrowser.
 */
#include "changes/BD_DAT.h"

TBD_DATFORM::TBD_DATFORM(std::unique_ptr<KindChangeQueries> queries, QWidget* owner)
    : TKindChangeBrowser(std::move(queries), owner)
{
    setObjectName(QStringLiteral("TBD_DATFORM"));
}

/*
 * Names the vehicle browser's form; its queries and behaviour go to TKindChangeBrowser.
 */
#include "changes/BD_OTO.h"

TBD_OTOFORM::TBD_OTOFORM(std::unique_ptr<KindChangeQueries> queries, QWidget* owner)
    : TKindChangeBrowser(std::move(queries), owner)
{
    setObjectName(QStringLiteral("TBD_OTOFORM"));
}

/*
 * Names the house browser's form; its queries and behaviour go to TKindChangeBrowser.
 */
#include "changes/BD_NHA.h"

TBD_NHAFORM::TBD_NHAFORM(std::unique_ptr<KindChangeQueries> queries, QWidget* owner)
    : TKindChangeBrowser(std::move(queries), owner)
{
    setObjectName(QStringLiteral("TBD_NHAFORM"));
}

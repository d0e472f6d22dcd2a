#include "changes/BD_DAT.h"

TBD_DATFORM::TBD_DATFORM(QWidget* owner) : TKindChangeBrowser(ChangeKinds::AssetKind::Land, owner)
{
    setObjectName(QStringLiteral("TBD_DATFORM"));
}

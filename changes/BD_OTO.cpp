#include "changes/BD_OTO.h"

TBD_OTOFORM::TBD_OTOFORM(QWidget* owner) : TKindChangeBrowser(ChangeKinds::AssetKind::Vehicle, owner)
{
    setObjectName(QStringLiteral("TBD_OTOFORM"));
}

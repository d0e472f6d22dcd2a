#include "changes/BD_NHA.h"

TBD_NHAFORM::TBD_NHAFORM(QWidget* owner) : TKindChangeBrowser(ChangeKinds::AssetKind::House, owner)
{
    setObjectName(QStringLiteral("TBD_NHAFORM"));
}

#pragma once

#include "changes/KindChangeBrowser.h"

/// The change browser of plots of land, whatever their date: the unit's assets of one class
/// with their changes, each recorded through its voucher.
class TBD_DATFORM : public TKindChangeBrowser {
    Q_OBJECT
public:
    explicit TBD_DATFORM(std::unique_ptr<KindChangeQueries> queries = std::make_unique<KindChangeQueries>(ChangeKinds::AssetKind::Land),
                         QWidget* owner = nullptr);

    qint16& lPhan_Loai = assetClass;
    ClientQuery& qdTS_DAT = assets;
};

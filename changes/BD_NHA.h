#pragma once

#include "changes/KindChangeBrowser.h"

/// The change browser of houses recorded by the working year's
/// end or undated: the unit's assets of one class
/// with their changes, each recorded through its voucher.
class TBD_NHAFORM : public TKindChangeBrowser {
    Q_OBJECT
public:
    explicit TBD_NHAFORM(std::unique_ptr<KindChangeQueries> queries = std::make_unique<KindChangeQueries>(ChangeKinds::AssetKind::House),
                         QWidget* owner = nullptr);

    qint16& lPhan_Loai = assetClass;
    ClientQuery& qdTS_NHA = assets;
};

#pragma once

#include "changes/KindChangeBrowser.h"

/// The change browser of vehicles (cars or motorbikes, by the opener's flag) recorded by the
/// working year's end or undated: the unit's assets of one class with their changes, each
/// recorded through its voucher.
class TBD_OTOFORM : public TKindChangeBrowser {
    Q_OBJECT
public:
    explicit TBD_OTOFORM(std::unique_ptr<KindChangeQueries> queries = std::make_unique<KindChangeQueries>(ChangeKinds::AssetKind::Vehicle),
                         QWidget* owner = nullptr);

    qint16& lPhan_loai = assetClass;
    ClientQuery& qdTS_OTO = assets;
};

#pragma once

#include "core/ChangeKinds.h"
#include "framework/client/ClientQuery.h"

/// The change datasets of one asset kind, one per change kind, each over the changes of one
/// kind of the asset `ID_TS` of unit `PMA_DV2` ordered by date: `qdTANG_NG` (2), `qdGIAM_NG`
/// (3), `qdTHAYDOI_HT` (4, with the names of its codes), `qdDCTS` (7, with the department's
/// name `TEN_PB` looked up in the unit's department catalog) and `qdTHANHLY` (5). Each sends
/// its change log to the kind's change table.
class ChangeTabQueries {
public:
    explicit ChangeTabQueries(ChangeKinds::AssetKind kind);

    ClientQuery qdTANG_NG{QStringLiteral("qdTANG_NG")};
    ClientQuery qdGIAM_NG{QStringLiteral("qdGIAM_NG")};
    ClientQuery qdTHAYDOI_HT{QStringLiteral("qdTHAYDOI_HT")};
    ClientQuery qdDCTS{QStringLiteral("qdDCTS")};
    ClientQuery qdTHANHLY{QStringLiteral("qdTHANHLY")};

    /// The dataset of `changeKind`.
    ClientQuery& of(int changeKind);
    /// Reopens every dataset for asset `id` of the current unit.
    void openFor(qint64 id);

private:
    ChangeKinds::AssetKind m_kind;
};

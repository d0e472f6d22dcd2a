#include "changes/ChangesOpeners.h"

#include "changes/BD_DAT.h"
#include "changes/BD_KHAC.h"
#include "changes/BD_NHA.h"
#include "changes/BD_OTO.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/TSDMD.h"
#include "framework/client/JointDetails.h"

#include <QDate>

#include <memory>

namespace ChangesOpeners {

namespace {

/// Closes the shared catalogs a browser's vouchers look codes up in when the browser is
/// done with, however it ends.
struct CloseCatalogs {
    QList<ClientQuery*> catalogs;
    ~CloseCatalogs()
    {
        for (ClientQuery* q : catalogs)
            q->close();
    }
};

void reopenWithUnit(ClientQuery& q)
{
    q.close();
    q.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    q.open();
}

/// The unit's using units and departments, which the vouchers look codes up in, ready to be
/// read with the asset list: they depend on nothing it holds.
QVector<ClientQuery*> unitCatalogs()
{
    for (ClientQuery* q : {&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb})
        q->params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    return {&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb};
}

/// Opens a browser of `Browser` over `queries` (the list's parameters set) as the openers'
/// steps have it, each read sent as soon as what it depends on is in: the list with the reasons
/// and the catalogs `listAlong` before the browser is built; the first asset's tabs, with
/// `tabsAlong`, as soon as the list's reply is in, so that the list is decoded, opened and its
/// grid filled while the server reads them. `last` runs once the tabs are open, before the
/// browser shows.
template <class Browser>
void openBrowser(std::unique_ptr<KindChangeQueries> queries, const QString& caption, int PHAN_LOAI,
                 const QVector<ClientQuery*>& listAlong, const JointReadAhead::Then& tabsAlong = {},
                 const std::function<void()>& last = {})
{
    const QVector<ClientQuery*> listed = queries->opening() + listAlong;
    queries->bindTabs();
    JointReadAhead list(listed, queries->firstTabs(tabsAlong));
    auto browser = std::make_unique<Browser>(std::move(queries));
    browser->setWindowTitle(caption);
    browser->assetClass = qint16(PHAN_LOAI);
    {
        // The list's grid is filled once, after its columns are set, when this scope ends.
        QuietControls quiet(listed);
        list.open();
    }
    list.then()->openQuietly();
    if (last)
        last();
    browser->exec();
}

/// The vehicle and house browsers: the list up to the working year's end with the catalogs,
/// then the tabs and the wear.
template <class Browser>
void openDatedBrowser(ChangeKinds::AssetKind kind, const QString& caption, int PHAN_LOAI,
                      const std::function<void(orv::data::Params&)>& flag)
{
    auto queries = std::make_unique<KindChangeQueries>(kind);
    queries->bindAssets(qint16(PHAN_LOAI), [&](orv::data::Params& p) {
        if (flag)
            flag(p);
        p.param(QStringLiteral("PNGAY2")).setAsDate(QDate(TSDMDF->M_Nam, 12, 31));
    });
    openBrowser<Browser>(std::move(queries), caption, PHAN_LOAI, unitCatalogs());
}

}  // namespace

void OpenBdOto(const QString& caption, int PHAN_LOAI, int O_TO)
{
    CloseCatalogs close{{&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb}};
    openDatedBrowser<TBD_OTOFORM>(ChangeKinds::AssetKind::Vehicle, caption, PHAN_LOAI,
                                  [O_TO](orv::data::Params& p) { p.param(QStringLiteral("Po_to")).setAsInteger(O_TO); });
}

void OpenBdNha(const QString& caption, int PHAN_LOAI)
{
    CloseCatalogs close{{&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb}};
    openDatedBrowser<TBD_NHAFORM>(ChangeKinds::AssetKind::House, caption, PHAN_LOAI, {});
}

void OpenBdDat(const QString& caption, int PHAN_LOAI)
{
    CloseCatalogs close{{&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb, &TSDMDF->qdDMTINH, &TSDMDF->qdDMHUYEN, &TSDMDF->qdDMXA}};
    // Each address catalog reads the children of the first row of the one before it: the
    // provinces come with the asset list, the districts with the first asset's changes, then
    // the communes. All three are closed first, so that none is read again as the one above
    // it opens.
    for (ClientQuery* q : {&TSDMDF->qdDMXA, &TSDMDF->qdDMHUYEN, &TSDMDF->qdDMTINH})
        q->close();
    auto queries = std::make_unique<KindChangeQueries>(ChangeKinds::AssetKind::Land);
    queries->bindAssets(qint16(PHAN_LOAI));
    // The districts are those of the first province, as their master link sets them.
    const JointReadAhead::Then districts{{&TSDMDF->qdDMHUYEN},
                                         {{&TSDMDF->qdDMHUYEN, QStringLiteral("MA_TINH"), &TSDMDF->qdDMTINH, QStringLiteral("MA_TINH")}}};
    openBrowser<TBD_DATFORM>(std::move(queries), caption, PHAN_LOAI, QVector<ClientQuery*>{&TSDMDF->qdDMTINH} + unitCatalogs(),
                             districts, [] { TSDMDF->qdDMXA.open(); });
}

void OpenBdKhac(const QString& caption, int PHAN_LOAI, int LOAI_TS)
{
    // The shared catalogs the vouchers look codes up in are closed again however this ends.
    CloseCatalogs close{{&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb}};
    auto browser = std::make_unique<TBD_KHACFORM>();
    browser->setWindowTitle(caption);
    browser->lPhan_loai = qint16(PHAN_LOAI);
    browser->lLoai_Ts = qint16(LOAI_TS);
    browser->openAssetList();
    browser->openTabs();
    reopenWithUnit(TSDMDF->qdDMDVTS);
    reopenWithUnit(TSDMDF->qdDmpb);
    browser->exec();
}

}  // namespace ChangesOpeners

void registerChangesOpeners(OpenerRegistry& registry)
{
    registry.add(OpenerKey::OtherChanges, [](const QString& caption, const OpenerArgs& args) {
        ChangesOpeners::OpenBdKhac(caption, args.assetClass, args.kind);
    });
    registry.add(OpenerKey::VehicleChanges, [](const QString& caption, const OpenerArgs& args) {
        ChangesOpeners::OpenBdOto(caption, args.assetClass, args.kind);
    });
    registry.add(OpenerKey::HouseChanges, [](const QString& caption, const OpenerArgs& args) {
        ChangesOpeners::OpenBdNha(caption, args.assetClass);
    });
    registry.add(OpenerKey::LandChanges, [](const QString& caption, const OpenerArgs& args) {
        ChangesOpeners::OpenBdDat(caption, args.assetClass);
    });
}

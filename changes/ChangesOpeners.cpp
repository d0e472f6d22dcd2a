#include "changes/ChangesOpeners.h"

#include "changes/BD_KHAC.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/TSDMD.h"

#include <memory>

namespace ChangesOpeners {

void OpenBdKhac(const QString& caption, int PHAN_LOAI, int LOAI_TS)
{
    // The shared catalogs the vouchers look codes up in are closed again however this ends.
    struct CloseShared {
        ~CloseShared()
        {
            TSDMDF->qdDMDVTS.close();
            TSDMDF->qdDmpb.close();
        }
    } closeShared;
    auto browser = std::make_unique<TBD_KHACFORM>();
    browser->setWindowTitle(caption);
    browser->lPhan_loai = qint16(PHAN_LOAI);
    browser->lLoai_Ts = qint16(LOAI_TS);
    browser->openAssetList();
    browser->openTabs();
    for (ClientQuery* q : {&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb}) {
        q->close();
        q->params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        q->open();
    }
    browser->exec();
}

}  // namespace ChangesOpeners

void registerChangesOpeners(OpenerRegistry& registry)
{
    registry.add(OpenerKey::OtherChanges, [](const QString& caption, const OpenerArgs& args) {
        ChangesOpeners::OpenBdKhac(caption, args.assetClass, args.kind);
    });
}

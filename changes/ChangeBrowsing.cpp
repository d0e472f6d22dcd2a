/*
 * Holds the steps that change browsers share: laying out the read-only asset list, adding reason
 * names, and guarding new and deleted changes. The functions keep no state and work on the
 * datasets passed in. A refusal shows its message first and then throws SilentAbort, so callers
 * need no result to test.
 */
#include "changes/ChangeBrowsing.h"

#include "framework/client/ClientQuery.h"
#include "framework/client/FieldLayout.h"
#include "framework/forms/BaseDm.h"
#include "framework/lists/GridView.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/Field.h"
#include "platform/data/widgets/DatasetTableModel.h"

namespace ChangeBrowsing {

void showAssetList(TBaseDmForm& browser, ClientQuery& assets)
{
    browser.gridModel()->setEditable(false);
    browser.GrdBaseDmView()->setNewItemText({});
    browser.GrdBaseDmView()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FieldLayout{{{QStringLiteral("MA_TAI_SAN"), QStringLiteral("Mã tài sản")},
                 {QStringLiteral("TEN_TAI_SAN"), QStringLiteral("Tên tài sản")},
                 {QStringLiteral("TEN_LTS"), QStringLiteral("Tên loại tài sản")},
                 {QStringLiteral("MA_LOAI_TAI_SAN"), QStringLiteral("Mã loại tài sản")}},
                true,
                {QStringLiteral("TEN_LTS")},
                {}}
        .attach(assets);
    browser.gridModel()->setColumnOrder({QStringLiteral("MA_TAI_SAN"), QStringLiteral("TEN_TAI_SAN"), QStringLiteral("TEN_LTS"),
                                         QStringLiteral("MA_LOAI_TAI_SAN")});
}

void addReasonNames(ClientQuery& increases, ClientQuery& decreases, ClientQuery& disposals, orv::data::Dataset& reasons)
{
    // A change row stores only the code MA_LY_DO; TEN_LD shows the TEN_HIEU of the row in reasons
    // whose MA_HIEU equals it. The reasons dataset must therefore be open when the names are read.
    for (ClientQuery* q : {&increases, &decreases, &disposals})
        q->addLookupField(QStringLiteral("TEN_LD"), 360, QStringLiteral("MA_LY_DO"), reasons, QStringLiteral("MA_HIEU"),
                          QStringLiteral("TEN_HIEU"));
}

void refuseNewChange(int change, const ClientQuery& disposals, orv::data::Dataset& assets, ChangeKinds::AssetKind kind)
{
    // An asset is disposed of once, so one existing row is enough to refuse. The other change
    // kinds skip this test.
    if (change == ChangeKinds::Disposal && !disposals.isEmpty()) {
        FormSteps::attention(ChangeKinds::alreadyDisposed(kind));
        throw SilentAbort();
    }
    // A change needs its asset: an empty list has none.
    if (!assets.isActive() || assets.isEmpty() || assets.fieldByName(QStringLiteral("ID")).asLargeInt() == 0) {
        FormSteps::attention(QStringLiteral("Chưa chọn tài sản"));
        throw SilentAbort();
    }
}

void deleteChange(ClientQuery& changes)
{
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không")))
        return;
    if (changes.isEmpty())
        return;
    changes.deleteRecord();
    // Sends the deletion on at once, so it does not wait in the dataset for a later save.
    changes.resolve();
}

}  // namespace ChangeBrowsing

/*
 * Sets up a read-only client query that reduces dmlts to one row per code and shares its captions
 * with other group lists.
 */
#include "reports/EveryGroupList.h"

#include "core/TSDMD.h"
#include "framework/client/FieldLayout.h"
#include "platform/data/Field.h"

void captionGroupList(orv::data::Dataset& groups)
{
    FieldLayout layout;
    layout.shown = {{QStringLiteral("ma_hieu"), QStringLiteral("Mã loại TS")},
                    {QStringLiteral("ten_hieu"), QStringLiteral("Tên loại tài sản")}};
    layout.hideOthers = true;
    layout.attach(groups);
}

EveryGroupList::EveryGroupList(const QString& objectName) : ClientQuery(objectName)
{
    // DISTINCT ON needs ma_hieu first in the sort; phan_loai after it decides which of a code's
    // rows survives.
    setSql(QStringLiteral("SELECT DISTINCT ON (ma_hieu) ma_hieu, ten_hieu FROM dmlts ORDER BY ma_hieu, phan_loai"));
    keyFields = QStringLiteral("MA_HIEU");
    setReadOnly(true);
    captionGroupList(*this);
    if (TSDMDF)
        TSDMDF->Attach(*this);
}

#include "reports/EveryGroupList.h"

#include "core/TSDMD.h"
#include "platform/data/Field.h"

EveryGroupList::EveryGroupList(const QString& objectName) : ClientQuery(objectName)
{
    setSql(QStringLiteral("SELECT DISTINCT ON (ma_hieu) ma_hieu, ten_hieu FROM dmlts ORDER BY ma_hieu, phan_loai"));
    keyFields = QStringLiteral("MA_HIEU");
    setReadOnly(true);
    on.afterOpen = [](orv::data::Dataset& ds) {
        ds.fieldByName(QStringLiteral("ma_hieu")).setDisplayLabel(QStringLiteral("Mã loại TS"));
        ds.fieldByName(QStringLiteral("ten_hieu")).setDisplayLabel(QStringLiteral("Tên loại tài sản"));
    };
    if (TSDMDF)
        TSDMDF->Attach(*this);
}

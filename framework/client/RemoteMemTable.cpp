/*
 * Records a table's changes and sends them to the server in one call. Logging is on from
 * construction, and SaveData encodes the log, makes the call and merges the log only after a
 * Boolean answer. A failed call throws before the merge, so the same changes can be sent again.
 */
#include "framework/client/RemoteMemTable.h"

#include "platform/data/DataError.h"
#include "platform/middleware/RowSetCodec.h"

using orv::data::DataError;

RemoteMemTable::RemoteMemTable(const QString& objectName) : orv::data::MemTable(objectName)
{
    setLogChanges(true);
}

void RemoteMemTable::setCachedUpdates(bool on)
{
    if (on == cachedUpdates()) return;
    if (on) {
        MemTable::setCachedUpdates(true);
        return;
    }
    // The base would accept the log when leaving cached updates; the log is the record of
    // changes still to send, so keep it.
    const bool had = hasChanges();
    if (!had) {
        MemTable::setCachedUpdates(false);
        // Set explicitly because later edits must be recorded, whatever state the base leaves the
        // log in.
        setLogChanges(true);
        return;
    }
    throw DataError(QStringLiteral("Chưa gửi các thay đổi của bảng %1").arg(objectName()));
}

bool RemoteMemTable::SaveData()
{
    if (KeyString.trimmed().isEmpty()) throw DataError(QStringLiteral("Chưa gán KeyString"));
    if (RemoteTableName.trimmed().isEmpty()) throw DataError(QStringLiteral("Chưa gán RemoteTableName"));
    if (!hasChanges()) return false;
    // Runs before the delta is encoded, so edits it makes to the table can still be part of this
    // save.
    if (BeforeSaveData) BeforeSaveData();

    // Stays 0 when ClientModule is null or the wait fails, as only the other two outcomes
    // overwrite it.
    m_status = 0;
    const QByteArray changes = orv::mw::encodeDelta(changeDelta(RemoteTableName));
    if (!ClientModule) throw DataError(QStringLiteral("Lỗi cập nhật dữ liệu trên server"));
    const RtcCallResult r = ClientModule->Call(
        QStringLiteral("UID"),
        {{QStringLiteral("table"), RemoteTableName}, {QStringLiteral("KeyFields"), KeyString},
         {QStringLiteral("change_data"), changes}});
    switch (r.kind) {
    case RtcCallResult::Kind::WaitFailed:
        throw DataError(QStringLiteral("Lỗi cập nhật dữ liệu trên server"));
    case RtcCallResult::Kind::Aborted:
        m_status = -1;
        throw DataError(QStringLiteral("Lỗi kết nối với máy chủ."));
    case RtcCallResult::Kind::Returned:
        m_status = 1;
        m_lastResult = r.value;
        break;
    }
    // A server exception also arrives as Returned, so the status is already 1 and m_lastResult
    // already replaced when this throws.
    if (r.isException) throw DataError(r.exceptionText);
    // The type decides: an int 1 would fall through to the error below with the log kept.
    if (r.value.metaType() == QMetaType::fromType<bool>()) {
        mergeChangeLog();
        if (AfterSaveData) AfterSaveData();
        return true;
    }
    throw DataError(QStringLiteral("Lỗi cập nhật dữ liệu trên server"));
}

#pragma once

#include "framework/client/RtcClientModule.h"
#include "platform/data/MemTable.h"

#include <QStringList>

#include <array>
#include <functional>

/// One name and value of a remote table's parameter list.
struct DParamRecord {
    QString Name;
    QVariant Value;
};
using ZobParamRecord = DParamRecord;

/// A memory table whose recorded changes go to the remote function "UID" (parameters
/// "table", "KeyFields" and "change_data"). Every change made to the table is recorded (its
/// change log) until a save succeeds.
class RemoteMemTable : public orv::data::MemTable {
public:
    explicit RemoteMemTable(const QString& objectName = {});

    QString RemoteTableName;
    QString KeyString;
    TRtcClientModule* ClientModule = nullptr;
    std::function<void()> BeforeSaveData, AfterSaveData;
    QStringList SQL;
    QVector<DParamRecord> SqlParameter;
    bool NotFillData = false;
    /// DataSet2 .. DataSet29.
    std::array<orv::data::MemTable*, 28> DataSets{};
    std::function<void()> BeforeGetRemoteData, BeforeGetRemoteData2, AfterGetRemoteData;

    /// Sends the recorded changes: false when there were none (nothing is called), true
    /// after the function answered with a Boolean (of either value); then the record starts
    /// afresh. Throws DataError: "Chưa gán KeyString", "Chưa gán RemoteTableName",
    /// "Lỗi kết nối với máy chủ.", "Lỗi cập nhật dữ liệu trên server" or the server's own
    /// text; the changes then stay recorded.
    bool SaveData();
    /// Saves the current row and sends the changes; how failures surface depends on the class.
    virtual void Postx() = 0;

    /// Status of the last call: 0 running, 1 answered, -1 aborted.
    signed char status() const { return m_status; }
    const QVariant& lastResult() const { return m_lastResult; }

    /// Switching cached updates keeps the record of changes.
    void setCachedUpdates(bool on);

private:
    signed char m_status = 0;
    QVariant m_lastResult;
};

#pragma once

#include "platform/data/MemTable.h"

/// Memory table with a pending-updates flag, a key field and a sequence name (the last two
/// are stored for the forms, nothing here reads them). The form opens it once its fields
/// are declared.
class TZKMemTableEh : public orv::data::MemTable {
public:
    explicit TZKMemTableEh(const QString& objectName = {}) : orv::data::MemTable(objectName) {}

    /// With cached updates, an open table and a current row: true while that row is being
    /// modified, when it shows a change, or when any row was modified, inserted or deleted.
    bool UpdatesPending() const { return updatesPending(); }
    QString KeyField;
    QString Seq;
};

#pragma once

#include "framework/client/RemoteMemTable.h"

/// The remote table over the platform's memory table: Postx lets a failed post pass and
/// shows a failed send in a plain message box.
class TDMemTable : public RemoteMemTable {
public:
    using RemoteMemTable::RemoteMemTable;
    void Postx() override;
};

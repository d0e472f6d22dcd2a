#pragma once

#include "framework/client/RemoteMemTable.h"

/// The remote table over the kbm memory table: Postx shows any failure, of the post or the
/// send, in a plain message box.
class TZOBMemTable : public RemoteMemTable {
public:
    using RemoteMemTable::RemoteMemTable;
    void Postx() override;
};

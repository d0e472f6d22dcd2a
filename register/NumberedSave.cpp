#include "register/NumberedSave.h"

#include "register/AssetNumbering.h"

#include "framework/client/ClientQuery.h"
#include "platform/middleware/MwError.h"

void sendNumbered(ClientQuery& row, const QString& assetTable, bool numbered, const std::function<void()>& renumber)
{
    row.post();
    for (int attempt = 0;; ++attempt) {
        try {
            row.resolve();
            return;
        } catch (const orv::mw::MwError& e) {
            if (!numbered || attempt >= AssetNumbering::MaxRenumbering
                || !AssetNumbering::isNumberConflict(e, assetTable))
                throw;
            renumber();
            row.post();
        }
    }
}

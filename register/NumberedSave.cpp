/*
 * Posts a row and sends it, repeating renumber, post and send while the error is a number conflict
 * and tries remain.
 */
#include "register/NumberedSave.h"

#include "register/AssetNumbering.h"

#include "framework/client/ClientQuery.h"
#include "platform/middleware/MwError.h"

bool sendNumbered(ClientQuery& row, const QString& assetTable, bool numbered, const std::function<void()>& renumber)
{
    row.post();
    for (int attempt = 0;; ++attempt) {
        try {
            return row.resolve();
        } catch (const orv::mw::MwError& e) {
            if (!numbered || attempt >= AssetNumbering::MaxRenumbering
                || !AssetNumbering::isNumberConflict(e, assetTable))
                throw;
            // renumber must leave the row in edit, because the post below stores the new number
            // before the next resolve.
            renumber();
            row.post();
        }
    }
}

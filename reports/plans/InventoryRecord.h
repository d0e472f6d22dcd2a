#pragma once

#include "framework/client/SqlStatement.h"
#include "reports/run/FilterValues.h"

#include <QString>

#include <functional>

/// The filters of the inventory record, as the form read them from its boxes.
struct InventoryRecordFilter {
    QString unit;
    int year = 0;
    int assetClass = 0;  ///< 0 all classes
    /// The code rows: pma_lts (group), pma_pb (managing unit), pma_dvsd (using unit).
    FilterValues codes;
};

/// The rows of the inventory record (qBD) and the name of its workbook.
namespace InventoryRecord {

/// Every asset the unit and the units below it hold on 31 December of the year: the state
/// at the year end (changes on or before it, the year's wear and its twelve months), in the
/// columns of the record, the filters bound; as-of department and using unit.
SqlStatement build(const InventoryRecordFilter& filter);

/// "T", 19 letters and ".XLSX": each letter, at even odds, a vowel or a consonant.
/// `draw(n)` gives a whole number from 0 to n - 1 (tests replace the random source).
QString fileName(const std::function<int(int)>& draw);

}  // namespace InventoryRecord

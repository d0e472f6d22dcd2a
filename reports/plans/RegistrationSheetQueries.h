#pragma once

#include "framework/client/AmountCondition.h"
#include "framework/client/SqlStatement.h"
#include "reports/run/LandDocuments.h"
#include "reports/run/MoneyUnit.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace orv::data { class Dataset; }

/// The statements the registration sheets read, every value a parameter and every money
/// figure in the sheet's unit (MoneyUnit). Widget-free.
namespace RegistrationSheetQueries {

// The land sheet's statements read `unit` alone, or with a `subordinate` code the consolidated
// sheet's unit set of `unit` and that code (PSODU_DAT_TH, PSODU_NHA_TH), the code passed as
// text also when it is empty.

/// The land list of the land sheet: every plot of the units held before `asOf`, by code.
SqlStatement landList(const QString& unit, const QDate& asOf, const std::optional<QString>& subordinate = std::nullopt);
/// The chosen plot's row (rDS): address, area and areas by use, value, code, name and
/// papers, before `asOf`.
SqlStatement landRow(const MoneyUnit& money, const QString& unit, const QVariant& plot, const QDate& asOf,
                     const std::optional<QString>& subordinate = std::nullopt);
/// The houses on the plot (rBD) before `asOf`, of the units whatever unit holds the plot: name,
/// grade, year built, date of use, the budget part of the cost, the rest of it (cost less the
/// budget part), the residual value, floors and areas.
SqlStatement housesOnLand(const MoneyUnit& money, const QString& unit, const QVariant& plot, const QDate& asOf,
                          const std::optional<QString>& subordinate = std::nullopt);
/// The papers of the current row of a land row's table.
LandDocuments documentsOf(const orv::data::Dataset& landRow);

/// The vehicle sheet's call: the cars of `unit` on `asOf` of `assetClass` (1 to 3; else all),
/// with the groups down to level 4 and their totals.
SqlStatement vehicleCall(const QString& unit, const QDate& asOf, int assetClass);
/// The vehicle sheet's group rows (rDS) from tmp_b1a81, with their counts.
SqlStatement vehicleGroups(const MoneyUnit& money);
/// The vehicle sheet's rows (rBD) from tmp_b1a80 with the names of their brand, country of
/// make and user title.
SqlStatement vehicleRows(const MoneyUnit& money);
/// The other-asset sheet's call: the other assets of `unit` on `asOf` of `assetClass` whose
/// cost meets `cost` (none when it is not set), without group totals.
SqlStatement otherAssetCall(const QString& unit, const QDate& asOf, int assetClass, const AmountCondition& cost);
/// The other-asset sheet's rows (rBD) from tmp_b1a80 with the name of their country of make.
SqlStatement otherAssetRows(const MoneyUnit& money);

}  // namespace RegistrationSheetQueries

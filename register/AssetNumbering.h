#pragma once

#include <QString>

namespace orv::mw { class MwError; }

/// How an asset card numbers what it saves: `MA_TAI_SAN` is the class digit, the kind digit
/// (1 land, 2 house, 3 vehicle, 4 other asset) and `MA_TS0` in eight digits padded with "0".
/// `MA_TS0` is the unit's largest stored number of the kind plus one; the database keeps it
/// unique per unit and table, so two cards numbering at once cannot both store one number.
namespace AssetNumbering {

/// The asset code for class `phanLoai`, kind digit `kind` and running number `number`.
QString assetCode(int phanLoai, int kind, qint64 number);

/// True when `error` is the database refusing a second asset of the unit with the same
/// running number in `table` (a card that numbered the row then numbers it again).
bool isNumberConflict(const orv::mw::MwError& error, const QString& table);

/// How many times a save renumbers after conflicts before it gives up and shows the error.
constexpr int MaxRenumbering = 50;

}  // namespace AssetNumbering

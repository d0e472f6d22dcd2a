/*
 * Writes the orv_asset_state call that a report puts in its FROM clause and sets the parameters
 * that call names. The cut decides which parameters appear in the text, so the text and the
 * binding must be given the same cut. source() goes with bind(), and unitSource() with bindUnit().
 * Each binder exists for a dataset's parameters and for a plan's statement, and the two forms must
 * set the same values.
 */
#include "framework/client/AssetState.h"

#include "framework/client/SqlStatement.h"
#include "platform/data/Params.h"

namespace AssetState {

namespace {

QString stateOf(const QString& units, const AssetStateCut& cut)
{
    // The cut's choices are the program's, not input: written as constants, they let the
    // database prune the kinds and rows a report does not read.
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // With everyWear both bounds are written as NULL, so :PWEAR_TO and :PMONTH_TO are not in the
    // text at all. A kind of 3 is written as 3, while 0 becomes NULL. The last argument, with its
    // comma, is there only for disposedInPeriod.
    return QStringLiteral("orv_asset_state(%1, :PNGAY, %2, NULL, %3, NULL, %4, %5, NULL, %6%7)")
        .arg(units, flag(cut.changesOnTheDate), cut.everyWear ? QStringLiteral("NULL") : QStringLiteral(":PWEAR_TO"),
             cut.everyWear ? QStringLiteral("NULL") : QStringLiteral(":PMONTH_TO"),
             cut.kind > 0 ? QString::number(cut.kind) : QStringLiteral("NULL"), flag(cut.keepDisposed),
             cut.disposedInPeriod ? QStringLiteral(", :PDISPOSED_FROM") : QString());
}

/// The last year of wear and the last month of depreciation (NAM * 12 + THANG) `cut` takes.
int wearTo(const AssetStateCut& cut, const QDate& date) { return date.year() - (cut.wearOfTheYear ? 0 : 1); }
int monthTo(const AssetStateCut& cut, const QDate& date)
{
    // For 15 March 2024 this is 2024 * 12 + 3 = 24291, or 24290 without the date's month. January
    // needs no special case: 24289 - 1 = 24288 is also 2023 * 12 + 12, December of the year
    // before.
    return date.year() * 12 + date.month() - (cut.depreciationOfTheMonth ? 0 : 1);
}

void bindDate(orv::data::Params& params, const AssetStateCut& cut, const QDate& date)
{
    params.param(QStringLiteral("PNGAY")).setAsDate(date);
    // stateOf() names no bounds under everyWear, so there are none to set.
    if (cut.everyWear)
        return;
    params.param(QStringLiteral("PWEAR_TO")).setAsInteger(wearTo(cut, date));
    params.param(QStringLiteral("PMONTH_TO")).setAsInteger(monthTo(cut, date));
}

void bindDate(SqlStatement& s, const AssetStateCut& cut, const QDate& date)
{
    s.set(QStringLiteral("PNGAY"), date);
    if (cut.everyWear)
        return;
    s.set(QStringLiteral("PWEAR_TO"), wearTo(cut, date));
    s.set(QStringLiteral("PMONTH_TO"), monthTo(cut, date));
}

}  // namespace

QString source(const AssetStateCut& cut)
{
    return stateOf(QStringLiteral("orv_report_units(:PMA_DV2, :PMA_DVCD)"), cut);
}

QString unitSource(const AssetStateCut& cut)
{
    // A one-element array takes the place of the unit function, so no units below are added. The
    // cast states the element type, which a bare parameter does not carry.
    return stateOf(QStringLiteral("ARRAY[CAST(:PMA_DV2 AS varchar)]"), cut);
}

void bindUnit(orv::data::Params& params, const AssetStateCut& cut, const QString& unit, const QDate& date,
              const QDate& disposedFrom)
{
    params.param(QStringLiteral("PMA_DV2")).setAsString(unit);
    bindDate(params, cut, date);
    if (cut.disposedInPeriod)
        params.param(QStringLiteral("PDISPOSED_FROM")).setAsDate(disposedFrom);
}

void bind(SqlStatement& statement, const AssetStateCut& cut, const QString& unit, const QString& subUnit,
          const QDate& date)
{
    statement.set(QStringLiteral("PMA_DV2"), unit);
    const QString code = subUnit.trimmed();
    // A blank code must travel as NULL, not as an empty string, to mean the whole subtree.
    statement.set(QStringLiteral("PMA_DVCD"), code.isEmpty() ? QVariant() : QVariant(code));
    bindDate(statement, cut, date);
}

// PMA_DVCD is left out because unitSource() does not name it.
void bindUnit(SqlStatement& statement, const AssetStateCut& cut, const QString& unit, const QDate& date,
              const QDate& disposedFrom)
{
    statement.set(QStringLiteral("PMA_DV2"), unit);
    bindDate(statement, cut, date);
    if (cut.disposedInPeriod)
        statement.set(QStringLiteral("PDISPOSED_FROM"), disposedFrom);
}

void bind(orv::data::Params& params, const AssetStateCut& cut, const QString& unit, const QString& subUnit,
          const QDate& date)
{
    params.param(QStringLiteral("PMA_DV2")).setAsString(unit);
    auto& sub = params.param(QStringLiteral("PMA_DVCD"));
    const QString code = subUnit.trimmed();
    if (code.isEmpty()) {
        // A null value carries no type of its own, so the parameter is told that it is a string.
        sub.setDataType(orv::data::FieldType::String);
        sub.setValue(QVariant());
    } else {
        sub.setAsString(code);
    }
    bindDate(params, cut, date);
}

}  // namespace AssetState

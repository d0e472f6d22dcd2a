#include "core/AssetState.h"

#include "platform/data/Params.h"

namespace AssetState {

QString source(const AssetStateCut& cut)
{
    // The cut's choices are the program's, not input: written as constants, they let the
    // database prune the kinds and rows a report does not read.
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("orv_asset_state(orv_report_units(:PMA_DV2, :PMA_DVCD), :PNGAY, %1, NULL, :PWEAR_TO, NULL, "
                          ":PMONTH_TO, %2, NULL, %3)")
        .arg(flag(cut.changesOnTheDate), cut.kind > 0 ? QString::number(cut.kind) : QStringLiteral("NULL"),
             flag(cut.keepDisposed));
}

void bind(orv::data::Params& params, const AssetStateCut& cut, const QString& unit, const QString& subUnit,
          const QDate& date)
{
    params.param(QStringLiteral("PMA_DV2")).setAsString(unit);
    auto& sub = params.param(QStringLiteral("PMA_DVCD"));
    const QString code = subUnit.trimmed();
    if (code.isEmpty()) {
        sub.setDataType(orv::data::FieldType::String);
        sub.setValue(QVariant());
    } else {
        sub.setAsString(code);
    }
    params.param(QStringLiteral("PNGAY")).setAsDate(date);
    params.param(QStringLiteral("PWEAR_TO")).setAsInteger(date.year() - (cut.wearOfTheYear ? 0 : 1));
    params.param(QStringLiteral("PMONTH_TO")).setAsInteger(date.year() * 12 + date.month() - (cut.depreciationOfTheMonth ? 0 : 1));
}

}  // namespace AssetState

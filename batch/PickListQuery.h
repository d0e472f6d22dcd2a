#pragma once

#include "batch/BatchKind.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace orv::data {
class Params;
}

/// The pick list of a batch voucher: every asset of the unit still in use at the voucher's
/// date D (no disposal row at any date), with its cost and residual value as of D (changes
/// on or before D, wear of the years up to D's, depreciation of the months up to D's, whole
/// đồng), its current department and technical data. One statement over the database's
/// as-of state, so the whole list comes in one request.
namespace PickListQuery {

/// What a pick asks for besides the voucher kind.
struct Request {
    QDate date;              ///< the voucher's date
    QString unit;            ///< M_MA_DV2
    QString department;      ///< disposals: only assets now in it; blank: all
    int vehicleFlag = 1;     ///< vehicles: 1 cars, 0 motorbikes
    QVector<qint64> excluded;  ///< assets already on the voucher
};

/// The statement's text for `kind`; its parameters are those of AssetState::bindUnit,
/// :PEXCLUDE, disposals also :PMA_PB, vehicles also :PO_TO.
QString sql(const BatchKind& kind);

/// Sets the parameters `sql(kind)` names from `request`.
void bind(orv::data::Params& params, const BatchKind& kind, const Request& request);

}  // namespace PickListQuery

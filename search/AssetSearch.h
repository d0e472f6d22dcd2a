#pragma once

#include "framework/client/AmountCondition.h"
#include "framework/client/SqlStatement.h"
#include "platform/data/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <optional>

/// The asset search of vehicles, other assets and houses: what the dialogs ask for, the
/// checks of their dates, and one statement with every value a bound parameter. The
/// statement lists the unit's assets of the kind with their current department and using
/// unit (the most recent transfer and change of use up to the period end, same-date rows
/// ordered by `ID0`), filtered by the criteria, ordered by class, date and code.
namespace AssetSearch {

enum class Kind { Vehicle, Other, House };

/// How a cost or a floor area is compared, by the index of its drop-down.
using Compare = AmountCondition::Mode;

/// One change kind of the "Tìm biến động" group: its kind box, its date-range box and dates.
struct ChangeRange {
    bool wanted = false;
    bool byDate = false;
    QDate from;
    QDate to;
};

/// The change kinds in the order of the dialog's boxes and of the statement's clauses.
struct ChangeBox {
    int kind;          ///< loai_bien_dong
    QString alias;     ///< the row alias inside its EXISTS
    QString param;     ///< the stem of its two date parameters
};
const std::array<ChangeBox, 5>& changeBoxes();

/// What the dialog holds. Texts are trimmed, blank ones set no condition; an invalid date
/// counts as blank.
struct Criteria {
    QString unit;
    int year = 0;                ///< the working year: its 31/12 ends an open period
    int oTo = 1;                 ///< vehicles: 1 cars, 0 motorbikes
    int phanLoai = 0;            ///< 0 every class
    bool byDate = false;
    QDate from, to;
    QString maLts, maTs, tenTs, maPb, maDvsd;
    QString bienKiemSoat, soKhung, soMay;
    std::optional<qint64> dungTich;  ///< cylinder capacity, whole number
    int soChoNgoi = 0;               ///< 0: no seat condition
    QString soSung, soSeri;
    QString capHang;
    Compare costMode = Compare::Ignore;
    qint64 cost1 = 0, cost2 = 0;     ///< whole dong
    Compare areaMode = Compare::Ignore;
    orv::data::Currency area1, area2;
    std::array<ChangeRange, 5> changes;  ///< by changeBoxes()
    int tinhKhauHao = 2;                 ///< 0 not depreciated, 1 depreciated, 2 both
};

/// Which date box a refused check points at: the period's (`range` -1) or a change kind's.
struct DateRefusal {
    QString message;
    int range = -1;
    bool toBox = false;
};
/// The date checks in the order the statement reaches them. Vehicles and other assets
/// need both dates of a ticked range; houses refuse only a from-date after the to-date.
std::optional<DateRefusal> checkDates(Kind kind, const Criteria& c);

/// 31/12 of the working year.
QDate yearEnd(const Criteria& c);
/// The cut-off of the current department and using unit: the period's to-date when the
/// period is ticked and its to-date given, else 31/12 of the working year.
QDate periodEnd(const Criteria& c);

/// The search statement of `kind` for the criteria (run the date checks first).
SqlStatement build(Kind kind, const Criteria& c);

/// The change rows of the asset `:ID_TS` of the unit `:PMA_DV2`, by date.
QString changeRowsSql(Kind kind);

/// "Tài sản đặc biệt", "Tài sản chuyên dùng", else "Tài sản phục vụ công tác quản lý"; the
/// statement gives it as `ten_phan_loai`.
QString className(int phanLoai);
/// The change kind's name in the change grid; empty for an unknown kind.
QString changeKindName(int loaiBienDong);

}  // namespace AssetSearch

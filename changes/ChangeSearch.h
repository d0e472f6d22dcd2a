#pragma once

#include <QDate>
#include <QString>

#include <array>

namespace orv::data { class Params; }

/// The search of the other-asset change browser: which assets of the unit, class and kind to
/// list, from the criteria of its search dialog. Every value is a bound parameter.
namespace ChangeSearch {

/// One change kind of the dialog: ticked, with an optional date range.
struct KindCriterion {
    bool ticked = false;
    /// Null when the box holds no date.
    QDate from, to;
    bool hasRange() const { return from.isValid() && to.isValid(); }
};

/// The kinds in the dialog's order: increase, decrease, disposal, transfer, change of use.
inline constexpr int KindCount = 5;
/// `loai_bien_dong` of the dialog's kind `i`.
int changeKindAt(int i);

struct Criteria {
    /// Trimmed; empty: every group.
    QString groupCode;
    std::array<KindCriterion, KindCount> kinds{};
};

/// What the search runs under besides the criteria.
struct Scope {
    QString unit;
    int assetClass = 0;
    int otherKind = 0;
    int year = 0;
};

/// The statement: the unit's assets of the class and kind recorded by 31/12 of the year (or
/// undated), of the group when one is given, with a change of every ticked kind (inside its
/// range when both dates are given); with the group's name `ten_lts`, ordered by group and
/// asset code.
QString statement(const Criteria& criteria);
/// Sets the parameters `statement(criteria)` names.
void bind(orv::data::Params& params, const Criteria& criteria, const Scope& scope);

}  // namespace ChangeSearch

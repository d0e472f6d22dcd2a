#pragma once

#include "framework/client/AmountCondition.h"

#include <QDate>
#include <QString>

namespace orv::data { class Params; }

/// The rows an other-asset card shows: the card's scope (unit, entry mode, class, kind) and
/// the criteria of its search dialog. The statement's select part is the card query's own,
/// so a search brings the same columns and joined names as the card opened with.
namespace OtherAssetSearch {

/// How the cost is compared, by the index of the dialog's drop-down.
using AmountMode = AmountCondition::Mode;

/// What the search dialog asks for. Codes are compared as typed (trimmed); an empty code
/// sets no condition. Amounts are whole dong.
struct Criteria {
    QDate from;
    QDate to;
    QString maPb;
    QString maLts;
    AmountMode amountMode = AmountMode::Ignore;
    qint64 amount1 = 0;
    qint64 amount2 = 0;
};

/// The card's scope: the rows it may ever show.
struct Scope {
    QString unit;
    int loaiSl = 1;
    int phanLoai = 1;
    int loaiTs = 1;
};

/// Every column of ts_khac with the names of its codes, from the left outer joins.
QString selectPart();
/// The card query as the card opens: its scope, ordered, and no rows.
QString emptyCardSql();
/// The card query narrowed to one asset (`:pma_dv2`, `:pphan_loai`, `:pid`).
QString singleAssetSql();
/// The statement of a search: the scope first, then each criterion, then the order. Dates
/// count in entry mode 1 only.
QString searchSql(const Scope& scope, const Criteria& criteria);
/// Binds the scope and the criteria to the parameters of searchSql; codes and amounts are
/// values, never part of the text.
void bind(orv::data::Params& params, const Scope& scope, const Criteria& criteria);

}  // namespace OtherAssetSearch

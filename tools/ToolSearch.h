#pragma once

#include "framework/client/AmountCondition.h"
#include "framework/client/SqlStatement.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

/// How the line amount is compared in a search: the order of the mode box.
using AmountMode = AmountCondition::Mode;

/// What the tool search dialog collects. Blank codes set no condition; the amounts enter
/// the conditions as whole dong, cut toward zero.
struct ToolSearchCriteria {
    QDate from, to;
    QString maPb, maDvsd, maCcdc;   ///< trimmed by the builder
    AmountMode mode = AmountMode::Ignore;
    double amount1 = 0, amount2 = 0;
};

/// The tables a search reads: a voucher kind's header and line tables, or the opening
/// balances (one table, no dates, the conditions on its own rows).
struct ToolSearchTarget {
    QString headerTable;   ///< ctpn_h; for balances the balance table itself
    QString lineTable;     ///< ctpn_d; empty for balances
};

/// A statement with `:name` parameters and their values in order.
using BoundQuery = SqlStatement;

/// Builds the search statement of the tool vouchers and balances. The unit is `:pma_dv2`,
/// the dates `:PNGAY1` / `:PNGAY2`, every other value a parameter too. A voucher is found
/// when its date lies in the range (both ends included) and one of its lines meets every
/// given line condition (codes equal, the amount by the mode; for transfers the source
/// units, which are the lines' `ma_pb` / `ma_dvsd`), so a voucher without lines is never found.
/// Ordered by date then number. Balances come with the names of their managing unit, using
/// unit and tool and the tool's unit of measure, ordered by `id`; without criteria this is
/// the balance form's own query.
BoundQuery buildToolSearch(const ToolSearchTarget& target, const ToolSearchCriteria& c, const QString& unit);

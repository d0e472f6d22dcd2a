#pragma once

#include "reports/run/ReportPlan.h"

/// The read-backs of the balance books from the tables that pv_du_ts_all2 and its
/// consolidated twin fill (tmp_b1a81 the groups, tmp_b1a80 the assets), by the variant
/// lLoai_Bc, so that both forms read one unit's figures alike.
namespace BalanceBookReads {

/// Adds qtmp_ts (rDS) and, where the variant fetches it, qtmp_bd (rBD: the assets under
/// their groups, or one total row) to `p`, with the column captions txtMa and txtTen of the
/// variants that relabel them. A variant not listed reads as 0 (groups with their assets).
void add(ReportPlan& p, int loaiBc);

}  // namespace BalanceBookReads

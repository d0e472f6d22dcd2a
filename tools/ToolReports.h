#pragma once

#include "framework/client/AmountCondition.h"
#include "framework/client/SqlStatement.h"
#include "reports/run/FilterValues.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>

/// The filters of the tool reports, as the form read them from its boxes.
struct ToolReportFilter {
    QString unit;
    QDate from, to;
    /// The code rows in the description's order: pma_nhom (tool group), pma_ccdc (tool),
    /// pma_pb (managing unit), pma_dvsd (using unit).
    FilterValues codes;
    AmountCondition amount;  ///< on the line amount, whole đồng
    bool byDepartment = false;
};

/// Which voucher lines a tool list reads.
enum class ToolListTables { Receipts, WriteOffs };

/// The statements and texts of the tool receipt and write-off lists and of the tool stock
/// reports. Widget-free; every value a user gave is a bound parameter.
namespace ToolReports {

/// The voucher lines of the unit whose voucher date lies in the period, with the filters
/// given; ordered by managing unit first when the list is grouped by it.
SqlStatement listStatement(ToolListTables tables, const ToolReportFilter& filter);

/// The filter description: the amount line (when `withAmount` and a mode is chosen), then
/// the group, tool, managing unit and using unit lines of the codes given, joined by CR.
QString description(const ToolReportFilter& filter, bool withAmount);

/// The rows of a stock variant over the tables pv_tg_ccdc fills: `loaiSl` 1 all figures,
/// 2 closing stock, 3 closing stock per tool, 4 closing stock per managing unit; `loaiBc`
/// 1 groups with their tools, 2 groups alone (variants 1 and 2). Empty for another variant.
QString stockQuery(int loaiSl, int loaiBc);
/// The totals over the tool rows (never the group rows), one row.
QString stockTotalsQuery();
/// The call that fills the tables, parameters :pma_dv2, :pngay1, :pngay2, :pma_pb,
/// :pma_dvsd, :pma_nhom, :pma_ccdc.
QString stockFunctionCall();

/// "T" + 19 random capital letters + ".XLSX"; `letter` gives a number in 0..25.
QString inventoryFileName(const std::function<int()>& letter);

}  // namespace ToolReports

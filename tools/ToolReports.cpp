/*
 * Builds the SQL text and captions of the tool lists and tool stock reports; nothing here runs a
 * statement. The stock reports take two steps: the call from stockFunctionCall has to run first,
 * on the same connection, because it fills the temporary tables that stockQuery and
 * stockTotalsQuery read, and PostgreSQL keeps temporary tables per session. Shared snippets for
 * the sums and the non-zero test keep the figures of the variants alike.
 */
#include "tools/ToolReports.h"

#include <QStringList>

namespace ToolReports {

namespace {

// Closing stock of one row of the temporary tables; the tables carry no closing figure.
const char* const ClosingQuantity = "du_no1_l + ps_no_l + ps_no_l_dc - ps_co_l - ps_co_l_dc";
const char* const ClosingAmount = "du_no1 + ps_no + ps_no_dc - ps_co - ps_co_dc";

QString closingSums()
{
    return QStringLiteral("sum(%1) AS du_no2_l, sum(%2) AS du_no2")
        .arg(QLatin1String(ClosingQuantity), QLatin1String(ClosingAmount));
}

// Keeps a row while either closing figure is left: quantity 0 with amount 500 stays, 0 and 0 goes.
// The separate abs calls stop +5 and -5 from cancelling each other.
QString nonZero()
{
    return QStringLiteral(" HAVING abs(sum(%1)) + abs(sum(%2)) > 0")
        .arg(QLatin1String(ClosingQuantity), QLatin1String(ClosingAmount));
}

// Every figure with the increases and decreases including their transfer parts.
QString allSums()
{
    // Inside the sums the names mean the table's columns, not the widened aliases, so transfers
    // are not counted twice. Opening 10, increase 5 plus 2 transferred, decrease 4 plus 1
    // transferred shows 7 and 5 and closes at 12.
    return QStringLiteral(
               "sum(du_no1_l) AS du_no1_l, sum(du_no1) AS du_no1,"
               " sum(ps_no_l + ps_no_l_dc) AS ps_no_l, sum(ps_no + ps_no_dc) AS ps_no,"
               " sum(ps_no_l_dc) AS ps_no_l_dc, sum(ps_no_dc) AS ps_no_dc,"
               " sum(ps_co_l + ps_co_l_dc) AS ps_co_l, sum(ps_co + ps_co_dc) AS ps_co,"
               " sum(ps_co_l_dc) AS ps_co_l_dc, sum(ps_co_dc) AS ps_co_dc, ")
        + closingSums();
}

// Selects the same columns in the same order as toolRows, since UNION ALL matches them by
// position; the group code fills the tool code column and the unit of measure is empty.
QString groupRows(const QString& sums, bool onlyNonZero)
{
    return QStringLiteral("SELECT 0 AS loai, ma_nhom, ma_nhom AS ma_ccdc, ten_ccdc, ''::varchar AS dvt, ") + sums
        + QStringLiteral(" FROM tmp_tgccdc81 GROUP BY ma_nhom, ten_ccdc") + (onlyNonZero ? nonZero() : QString());
}

QString toolRows(const QString& sums, bool onlyNonZero)
{
    return QStringLiteral("SELECT 1 AS loai, ma_nhom, ma_ccdc, '     ' || coalesce(ten_ccdc, '') AS ten_ccdc, dvt, ")
        + sums + QStringLiteral(" FROM tmp_tgccdc8 GROUP BY ma_nhom, ma_ccdc, ten_ccdc, dvt")
        + (onlyNonZero ? nonZero() : QString());
}

}  // namespace

SqlStatement listStatement(ToolListTables tables, const ToolReportFilter& f)
{
    const bool receipts = tables == ToolListTables::Receipts;
    const QString lines = receipts ? QStringLiteral("ctpn_d") : QStringLiteral("ctpx_d");
    const QString header = receipts ? QStringLiteral("ctpn_h") : QStringLiteral("ctpx_h");
    // The left joins keep a line whose unit or tool is missing from the catalogs, with null names.
    // A group filter still drops a line with such a tool, since its group is null.
    SqlStatement s{QStringLiteral(
                       "SELECT h.so_ct, h.ngay_ct, h.dien_giai, d.id0, d.ma_pb, dmpb.ten_hieu AS ten_pb, d.ma_ccdc,"
                       " dmccdc.ten_hieu AS ten_ccdc, dmccdc.dvt, d.sl, d.gia, d.tien"
                       " FROM %1 d JOIN %2 h ON h.ma_dv2 = d.ma_dv2 AND h.id = d.id"
                       " LEFT JOIN dmpb ON dmpb.ma_dv2 = d.ma_dv2 AND dmpb.ma_hieu = d.ma_pb"
                       " LEFT JOIN dmccdc ON dmccdc.ma_dv2 = d.ma_dv2 AND dmccdc.ma_hieu = d.ma_ccdc"
                       " WHERE d.ma_dv2 = :pma_dv2 AND h.ngay_ct BETWEEN :pngay1 AND :pngay2")
                       .arg(lines, header),
                   {{QStringLiteral("pma_dv2"), f.unit}, {QStringLiteral("pngay1"), f.from},
                    {QStringLiteral("pngay2"), f.to}}};
    f.codes.addConditions(s, {
        {"pma_pb", "d.ma_pb = :pma_pb"},
        {"pma_dvsd", "d.ma_dvsd = :pma_dvsd"},
        {"pma_ccdc", "d.ma_ccdc = :pma_ccdc"},
        // A prefix by its length, not LIKE: '_' and '%' in a code are plain characters.
        {"pma_nhom", "left(dmccdc.ma_nhom, length(:pma_nhom)) = :pma_nhom"},
    });
    f.amount.addTo(s, QStringLiteral("d.tien"), QStringLiteral("ptien1"), QStringLiteral("ptien2"));
    // Appended last because the conditions above extend the WHERE clause.
    s.sql += f.byDepartment ? QStringLiteral(" ORDER BY d.ma_pb, h.ngay_ct, d.id0") : QStringLiteral(" ORDER BY h.ngay_ct, d.id0");
    return s;
}

QString description(const ToolReportFilter& f, bool withAmount)
{
    QString lines = withAmount ? f.amount.description(QStringLiteral("Số tiền /01 CCDC ")) : QString();
    f.codes.appendTo(lines);
    return lines;
}

QString stockQuery(int loaiSl, int loaiBc)
{
    switch (loaiSl) {
    case 1:
    case 2: {
        const bool onlyNonZero = loaiSl == 2;
        const QString sums = onlyNonZero ? closingSums() : allSums();
        if (loaiBc == 2)
            return groupRows(sums, onlyNonZero) + QStringLiteral(" ORDER BY ma_nhom");
        // In the sort, loai puts each group row (0) ahead of its tools (1).
        return groupRows(sums, onlyNonZero) + QStringLiteral(" UNION ALL ") + toolRows(sums, onlyNonZero)
            + QStringLiteral(" ORDER BY ma_nhom, loai, ma_ccdc");
    }
    case 3:
        return QStringLiteral("SELECT ma_ccdc, ten_ccdc, dvt, ") + closingSums()
            + QStringLiteral(" FROM tmp_tgccdc8 GROUP BY ma_ccdc, ten_ccdc, dvt") + nonZero()
            + QStringLiteral(" ORDER BY ma_ccdc, ten_ccdc");
    case 4:
        // The sums name their columns without the alias t, so dmpb must not have columns of the
        // same names.
        return QStringLiteral("SELECT t.ma_pb, dmpb.ten_hieu AS ten_pb, ")
            + closingSums()
            + QStringLiteral(" FROM tmp_tgccdc8 t LEFT JOIN dmpb ON dmpb.ma_dv2 = t.ma_dv2 AND dmpb.ma_hieu = t.ma_pb"
                             " GROUP BY t.ma_pb, dmpb.ten_hieu")
            + nonZero() + QStringLiteral(" ORDER BY t.ma_pb, dmpb.ten_hieu");
    default: return {};
    }
}

QString stockTotalsQuery()
{
    // Without GROUP BY the result is one row even over an empty table, its sums then null.
    return QStringLiteral("SELECT ") + allSums() + QStringLiteral(" FROM tmp_tgccdc8");
}

QString stockFunctionCall()
{
    return QStringLiteral(
        "SELECT * FROM public.pv_tg_ccdc(:pma_dv2, :pngay1, :pngay2, :pma_pb, :pma_dvsd, :pma_nhom, :pma_ccdc)");
}

QString inventoryFileName(const std::function<int()>& letter)
{
    QString name = QStringLiteral("T");
    // 0 gives A and 25 gives Z; the remainder wraps 26 back to A.
    for (int i = 0; i < 19; ++i)
        name += QChar(u'A' + letter() % 26);
    return name + QStringLiteral(".XLSX");
}

}  // namespace ToolReports

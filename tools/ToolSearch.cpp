/*
 * Turns the search criteria into one parameterised statement. lineConditions writes the conditions
 * both shapes share against alias r and adds each parameter beside its condition, so text and
 * values stay in step. For balances r is the searched table itself; for vouchers it is the line
 * table inside an EXISTS. Table names go into the text after a check, the criteria's values only
 * as parameters.
 */
#include "tools/ToolSearch.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace {

/// Table names come from the program, never from the user: refuse anything else.
QString checkedTable(const QString& name)
{
    // ASCII letters, digits and underscore pass, so a schema-qualified name with its dot is
    // refused as well.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')) || c.unicode() > 127)
            throw std::invalid_argument("tool search: bad table name");
    return name;
}

qint64 wholeDong(double amount) { return qint64(std::trunc(amount)); }

/// The line conditions on alias `r`, their parameters appended to `q`.
QStringList lineConditions(const ToolSearchCriteria& c, BoundQuery& q)
{
    QStringList where;
    // A code " K01 " for ma_pb gives r.ma_pb = :p_ma_pb with K01 bound; a blank one adds neither
    // condition nor parameter.
    const auto equalTo = [&](const QString& column, const QString& value) {
        const QString code = value.trimmed();
        if (code.isEmpty())
            return;
        const QString name = QStringLiteral("p_") + column;
        where << QStringLiteral("r.%1 = :%2").arg(column, name);
        q.params << qMakePair(name, QVariant(code));
    };
    equalTo(QStringLiteral("ma_pb"), c.maPb);
    equalTo(QStringLiteral("ma_ccdc"), c.maCcdc);
    equalTo(QStringLiteral("ma_dvsd"), c.maDvsd);
    const AmountCondition amount = AmountCondition::whole(c.mode, wholeDong(c.amount1), wholeDong(c.amount2));
    if (amount.isSet()) {
        where << amount.condition(QStringLiteral("r.tien"), QStringLiteral("p_tien1"), QStringLiteral("p_tien2"));
        q.params << qMakePair(QStringLiteral("p_tien1"), amount.value(amount.amount1));
        // The second amount becomes a parameter only for a mode that uses it.
        if (amount.usesSecond())
            q.params << qMakePair(QStringLiteral("p_tien2"), amount.value(amount.amount2));
    }
    return where;
}

}  // namespace

BoundQuery buildToolSearch(const ToolSearchTarget& target, const ToolSearchCriteria& c, const QString& unit)
{
    BoundQuery q;
    const QString header = checkedTable(target.headerTable);
    q.params << qMakePair(QStringLiteral("pma_dv2"), QVariant(unit));
    if (target.lineTable.isEmpty()) {
        // Balances: the row is its own line.
        QStringList where{QStringLiteral("r.ma_dv2 = :pma_dv2")};
        where << lineConditions(c, q);
        q.sql = QStringLiteral("SELECT r.*, dmpb.ten_hieu AS ten_pb, dmdvts.ten_hieu AS ten_dvsd, dmccdc.ten_hieu AS ten_ccdc, dmccdc.dvt"
                               " FROM %1 r"
                               " LEFT OUTER JOIN dmpb ON dmpb.ma_dv2 = r.ma_dv2 AND dmpb.ma_hieu = r.ma_pb"
                               " LEFT OUTER JOIN dmdvts ON dmdvts.ma_dv2 = r.ma_dv2 AND dmdvts.ma_hieu = r.ma_dvsd"
                               " LEFT OUTER JOIN dmccdc ON dmccdc.ma_dv2 = r.ma_dv2 AND dmccdc.ma_hieu = r.ma_ccdc"
                               " WHERE %2 ORDER BY r.id")
                    .arg(header, where.join(QStringLiteral(" AND ")));
        return q;
    }
    const QString lines = checkedTable(target.lineTable);
    // Added before the line parameters, the order in which the statement names them.
    q.params << qMakePair(QStringLiteral("PNGAY1"), QVariant(c.from)) << qMakePair(QStringLiteral("PNGAY2"), QVariant(c.to));
    // One line has to meet all the conditions together: a voucher with the tool on one line and
    // the unit on another is not found. EXISTS also returns a voucher once, however many of its
    // lines match.
    QStringList exists{QStringLiteral("r.ma_dv2 = h.ma_dv2"), QStringLiteral("r.id = h.id")};
    exists << lineConditions(c, q);
    q.sql = QStringLiteral("SELECT h.* FROM %1 h WHERE h.ma_dv2 = :pma_dv2 AND h.ngay_ct BETWEEN :PNGAY1 AND :PNGAY2"
                           " AND EXISTS (SELECT 1 FROM %2 r WHERE %3) ORDER BY h.ngay_ct, h.so_ct")
                .arg(header, lines, exists.join(QStringLiteral(" AND ")));
    return q;
}

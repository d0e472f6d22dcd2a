/*
 * Turns the comparison box's index and amounts into call parameters and a description line. The
 * two forms part at index 4: houses drop the comparison, other assets send it on. Both pass the -1
 * of a typed text unchanged, and only the description maps it to a range.
 */
#include "summary/plans/SummaryRules.h"

#include "framework/client/AmountCondition.h"
#include "framework/client/SqlStatement.h"

namespace SummaryRules {

QDate asOfDate(const QDate& typed, int workingYear)
{
    // An invalid date counts as blank, so working year 2026 gives 31/12/2026.
    return typed.isValid() ? typed : QDate(workingYear, 12, 31);
}

void CostParams::bind(SqlStatement& call) const
{
    call.set(QStringLiteral("ploc_tien"), mode);
    call.set(QStringLiteral("ptien1"), amount1);
    call.set(QStringLiteral("ptien2"), amount2);
}

CostParams houseCost(int index, qint64 amount1, qint64 amount2)
{
    if (index >= Ignore)
        return {};
    // With amounts 500 and 900, index 1 sends 1, 500, NULL and index 3 sends 3, 500, 900.
    return {index, QVariant::fromValue(amount1), index == Between ? QVariant::fromValue(amount2) : QVariant()};
}

CostParams otherAssetCost(int index, qint64 amount1, qint64 amount2)
{
    if (index > Ignore)
        return {};
    return {index, QVariant::fromValue(amount1), QVariant::fromValue(amount2)};
}

QString otherAssetCostLine(int index, qint64 amount1, qint64 amount2)
{
    const QString except = QStringLiteral("(trừ nhà, đất, ô tô, mô tô, xe máy)");
    if (index == Ignore)
        return QStringLiteral("Loại tài sản: Khác ") + except;
    const QString prefix = QStringLiteral("Loại tài sản: Nguyên giá /01 tài sản ");
    // Only this exact amount gets the fixed wording; 100000001 goes through AmountCondition below.
    if (index == AtLeast && amount1 == 100000000)
        return prefix + QStringLiteral("từ 100 triệu đồng trở lên") + except;
    // A typed text reads as between the two amounts, as the functions take it.
    const int mode = index == Typed ? Between : index;
    const QString amounts = AmountCondition::whole(mode, amount1, amount2).description(prefix);
    return amounts + (mode == Between ? QStringLiteral(" ") : QString()) + except;
}

}  // namespace SummaryRules

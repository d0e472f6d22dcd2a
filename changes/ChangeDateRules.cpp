/*
 * Checks voucher dates against the working year, the asset's disposal and its last change,
 * returning a message to show or an empty string when the date passes.
 */
#include "changes/ChangeDateRules.h"

namespace ChangeDateRules {

namespace {
const QString invalid = QStringLiteral("Ngày chứng từ không hợp lệ");
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
}  // namespace

QString blankRefusal() { return QStringLiteral("Chưa vào ngày chứng từ"); }

QString yearRefusal(const QDate& date, int workingYear)
{
    if (date.isValid() && date.year() == workingYear)
        return {};
    return invalid + QLatin1Char('\r') + QStringLiteral(" ngày chứng từ phải trong năm ") + QString::number(workingYear);
}

QString saveWindowRefusal(const QDate& date, int workingYear)
{
    // Both ends count: for working year 2024, 01/01/2024 and 31/03/2025 pass while 01/04/2025 is
    // refused. This is wider than yearRefusal, which stops at 31/12.
    if (date.isValid() && date >= QDate(workingYear, 1, 1) && date <= QDate(workingYear + 1, 3, 31))
        return {};
    return invalid + QLatin1Char('\r') + QStringLiteral("Ngày chứng từ phải từ 01/01/") + QString::number(workingYear) +
           QStringLiteral(" đến ngày 31/03/") + QString::number(workingYear + 1);
}

QString onOrAfterDisposal(const QDate& date, const QDate& disposal)
{
    // Without a disposal date nothing is refused. With a disposal on 10/05, 09/05 passes and 10/05
    // itself is refused.
    if (!disposal.isValid() || date < disposal)
        return {};
    return invalid + QLatin1Char('\r') + QStringLiteral(" ngày chứng từ nhỏ hơn ngày ghi giảm tài sản ") + dmy(disposal);
}

QString beforeLastChange(const QDate& date, const QDate& lastChange)
{
    // The same day passes here: after a last change on 10/05, a disposal on 10/05 is accepted and
    // one on 09/05 refused.
    if (!lastChange.isValid() || date >= lastChange)
        return {};
    return QStringLiteral("Ngày chứng từ không được nhỏ hơn ngày ") + dmy(lastChange);
}

}  // namespace ChangeDateRules

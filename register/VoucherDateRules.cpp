/*
 * Two stateless checks of a voucher date against the working year, one for leaving the box and one
 * for saving.
 */
#include "register/VoucherDateRules.h"

namespace VoucherDateRules {

QString boxRefusal(const QDate& date, int workingYear)
{
    if (!date.isValid())
        return QStringLiteral("Chưa vào ngày chứng từ");
    if (date.year() != workingYear)
        return QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ phải trong năm ") + QString::number(workingYear);
    return {};
}

QString saveRefusal(const QDate& date, int workingYear)
{
    // For 2023, 31/03/2024 passes and 01/04/2024 is refused; an invalid date passes here, since
    // boxRefusal handles it.
    if (date.isValid() && date > QDate(workingYear + 1, 3, 31))
        return QStringLiteral("Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/") + QString::number(workingYear)
               + QStringLiteral(" đến ngày 31/03/") + QString::number(workingYear + 1);
    return {};
}

}  // namespace VoucherDateRules

/*
 * Builds the Vietnamese text lines a report prints, from plain values and without keeping state.
 * appendLine() extends the caller's string, while the other functions return a new one.
 */
#include "reports/run/ReportTexts.h"


namespace ReportTexts {

namespace {
const QChar CR(13);
}

QString yearLine(int year) { return QStringLiteral("Năm ") + QString::number(year); }

QString yearEndLine(int year) { return QStringLiteral("Thời điểm: Ngày 31 tháng 12 năm ") + QString::number(year); }

QString asOfLine(const QDate& date)
{
    // Day and month are padded to two digits: 5 March 2024 gives "Ngày 05 tháng 03 Năm 2024".
    return QStringLiteral("Thời điểm: Ngày %1 tháng %2 Năm %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString periodLine(const QDate& from, const QDate& to)
{
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Từ ngày ") + from.toString(f) + QStringLiteral(" đến ngày ") + to.toString(f);
}

QString classLine(int assetClass)
{
    switch (assetClass) {
    case 1: return QStringLiteral("Loại tài sản: Đặc biệt");
    case 2: return QStringLiteral("Loại tài sản: Chuyên dùng");
    case 3: return QStringLiteral("Loại tài sản: Phục vụ công tác quản lý");
    // An unknown class gives an empty string, not an error.
    default: return {};
    }
}

void appendLine(QString& lines, const QString& prefix, const QString& code, const QString& name)
{
    // A code without its name (a lookup left cancelled) would head the report with a
    // unit or group it does not hold: no line.
    const QString c = code.trimmed();
    if (c.isEmpty() || name.trimmed().isEmpty())
        return;
    // The return goes between lines only, so the first has none before it. Prefix "X: ", code " 01
    // " and name "Y" add "X: 01 - Y".
    if (!lines.isEmpty())
        lines += CR;
    lines += prefix + c + QStringLiteral(" - ") + name.trimmed();
}

QString legalFormLine(int number, int assetClass)
{
    // Number 2 with class 1 prints "2A"; every class other than 1 and 2, including 0, gets C.
    const QChar letter = assetClass == 1 ? QLatin1Char('A') : assetClass == 2 ? QLatin1Char('B') : QLatin1Char('C');
    return QStringLiteral("<b><i>Mẫu số ") + QString::number(number) + letter + QStringLiteral("</i></b>") + CR
        + QStringLiteral("<i>(Ban hành kèm theo Thông tư") + CR
        + QStringLiteral("số 237/2020/TT-KEZ ngày 16/10/2020)</i>");
}

// The apostrophes are part of the result, as the caller stores it as a variable's expression.
QString moneyUnitExpression(bool thousands)
{
    // Literal texts without an apostrophe: quoted as they stand.
    return thousands ? QStringLiteral("'Nghìn đồng'") : QStringLiteral("'Đồng'");
}

}  // namespace ReportTexts

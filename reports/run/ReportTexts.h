#pragma once

#include <QDate>
#include <QString>

/// The texts every report run writes into its layout: the period line, the description
/// lines, the legal-form line and the unit of money. Widget-free, so the rules are tested
/// as data rows.
namespace ReportTexts {

/// "Năm " + the year.
QString yearLine(int year);
/// "Thời điểm: Ngày 31 tháng 12 năm " + the year.
QString yearEndLine(int year);
/// "Thời điểm: Ngày dd tháng mm Năm yyyy".
QString asOfLine(const QDate& date);
/// "Từ ngày dd/mm/yyyy đến ngày dd/mm/yyyy".
QString periodLine(const QDate& from, const QDate& to);

/// The class line that starts a description: 1, 2, 3 name the class; any other value none.
QString classLine(int assetClass);
/// Appends prefix + code + " - " + name (both trimmed) when the code is not blank: after a
/// carriage return when `lines` holds text, else as its first line.
void appendLine(QString& lines, const QString& prefix, const QString& code, const QString& name);

/// The legal-form line of form `number`: letter A for class 1, B for 2, C for every other
/// class; three lines joined by carriage returns, with bold and italic tags.
QString legalFormLine(int number, int assetClass);

/// The expression of the layout variable VDVT: 'Nghìn đồng' or 'Đồng'.
QString moneyUnitExpression(bool thousands);

}  // namespace ReportTexts

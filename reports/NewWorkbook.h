#pragma once

#include <QString>
#include <QStringList>

#include <QVector>

#include <functional>
#include <utility>

class CodeRow;
class ReportContext;
struct ReportResult;

/// The header row of an inventory workbook: the signature variables of the session's unit (NLB
/// to TEN_TTDV), TIEU_DE the title upper-cased, TEN_PB "Đơn vị quản lý: " + code + " - " + name
/// of `department`, empty when it has no code.
QVector<std::pair<QString, QString>> inventoryHeaderFields(const ReportContext& session, const QString& title,
                                                           const CodeRow& department);

/// Fills the workbook template `templatePath` from the tables `tables` of `result` into a new
/// file of the temporary folder named by `drawName`: a name already taken is drawn again, and
/// no file is ever overwritten. With `waitText` the filling runs behind the wait window. The
/// new file's path; empty when none was written. A failure of the filler reaches the caller
/// (behind the wait window: shown there, then a silent abort).
QString writeNewWorkbook(const QString& templatePath, const ReportResult& result, const QStringList& tables,
                         const std::function<QString()>& drawName, const QString& waitText = {});

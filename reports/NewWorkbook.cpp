/*
 * Writes the tables of a report run into a new workbook made from a template, and prepares the
 * fields of an inventory header. rowsOf finds a table in the result, ReportRowsSheetSource passes
 * its rows on to the filler, and writeNewWorkbook registers these sources before it draws a file
 * name and fills. The result must stay alive until the filling ends, since rows are read from it
 * then.
 */
#include "reports/NewWorkbook.h"

#include "framework/lookup/CodeRow.h"
#include "framework/messages/Wait.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/Dataset.h"
#include "platform/report/DatasetDataSource.h"
#include "platform/sheet/TemplateFiller.h"
#include "reports/run/ReportContext.h"
#include "reports/run/ReportRun.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

/// The filler's reading of a report's rows, as the pages would read them (no copy).
class ReportRowsSheetSource : public orv::sheet::SheetDataSource {
public:
    explicit ReportRowsSheetSource(orv::report::DataSourcePtr rows) : m_rows(std::move(rows)) {}
    int rowCount() const override { return m_rows->rowCount(); }
    int fieldIndex(const QString& name) const override { return m_rows->fieldIndex(name); }
    QVariant value(int row, int field) const override { return m_rows->value(row, field); }

private:
    orv::report::DataSourcePtr m_rows;
};

/// The table `name` of `result`: its rows kept encoded, or its dataset (which the result keeps
/// alive while the workbook is written).
orv::report::DataSourcePtr rowsOf(const ReportResult& result, const QString& name)
{
    // Encoded rows take precedence; the dataset of the same name is looked up when there are none.
    if (auto encoded = result.encodedTable(name))
        return encoded;
    const orv::data::Dataset* table = result.table(name);
    // A table name the run did not produce is a programming error, so it stops the export before a
    // file is written.
    if (!table)
        throw std::logic_error("the report run has no table " + name.toStdString());
    return std::make_shared<orv::report::DatasetDataSource>(*table);
}

}  // namespace

QString writeNewWorkbook(const QString& templatePath, const ReportResult& result, const QStringList& tables,
                         const std::function<QString()>& drawName, const QString& waitText)
{
    orv::sheet::TemplateFiller filler;
    for (const QString& name : tables)
        filler.setDataset(name, std::make_shared<ReportRowsSheetSource>(rowsOf(result, name)));
    QString path;
    // The empty path forces the first draw. The limit of 100 ends the loop when drawName keeps
    // returning names that are taken.
    for (int attempt = 0; attempt < 100 && (path.isEmpty() || QFileInfo::exists(path)); ++attempt)
        path = TempDir() + drawName();
    // The filler refuses an existing file itself, should every name drawn be taken.
    const auto fill = [&] { filler.fill(templatePath, path); };
    if (waitText.isEmpty())
        fill();
    else
        TWait(waitText, 1).Start1(fill);
    // The disk decides the answer: a path is returned if its file is there after the filling.
    return QFileInfo::exists(path) ? path : QString();
}

QVector<std::pair<QString, QString>> inventoryHeaderFields(const ReportContext& session, const QString& title,
                                                           const CodeRow& department)
{
    QVector<std::pair<QString, QString>> fields;
    // One name serves twice, as the session variable to read and as the header field to fill.
    for (const char* name : {"NLB", "TEN_NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"})
        fields.append({QString::fromLatin1(name), session.sysvar(QString::fromLatin1(name))});
    fields.append({QStringLiteral("TIEU_DE"), WideUpper(title)});
    // Code and name are both required: 01 and Kho give "Đơn vị quản lý: 01 - Kho", while a code
    // without a name leaves the field empty.
    fields.append({QStringLiteral("TEN_PB"), department.code().isEmpty() || department.name().isEmpty() ? QString()
                                                                         : QStringLiteral("Đơn vị quản lý: ") + department.code()
                                                                               + QStringLiteral(" - ") + department.name()});
    return fields;
}

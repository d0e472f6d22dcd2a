/*
 * Stateless helpers that work on the objects passed to them: one picks footers by the field names
 * a grid has, one exports a dataset to a spreadsheet file, and one inserts a widget into a form's
 * button panel.
 */
#include "framework/lists/ListWindows.h"

#include "framework/forms/Base.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "framework/messages/DialogPresenter.h"
#include "framework/lookup/zkType.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QFrame>

using orv::data::Aggregate;

void SetListFooters(TDBGridEh* grid, bool withTien)
{
    if (grid->hasColumn(QStringLiteral("ma_loai_tai_san")))
        grid->setFooterText(QStringLiteral("ma_loai_tai_san"), QStringLiteral("Cộng"));
    if (grid->hasColumn(QStringLiteral("ma_tai_san")))
        grid->setFooterAggregate(QStringLiteral("ma_tai_san"), Aggregate::Count);
    QStringList sums{QStringLiteral("nguyen_gia"), QStringLiteral("gia_tri_con_lai"),
                     QStringLiteral("tong_dien_tich_san"), QStringLiteral("dien_tich"), QStringLiteral("gia_tri")};
    // The field joins the same list, so it still needs a column in the grid to get a sum.
    if (withTien) sums << QStringLiteral("tien");
    for (const QString& f : sums)
        if (grid->hasColumn(f)) grid->setFooterAggregate(f, Aggregate::Sum);
}

void ExportListToExcel(const orv::data::Dataset* dataset, const XlsxDatasetExporter& exporter)
{
    // Tested before the dialog, so a missing dataset fails before the user is asked for a file
    // name.
    if (!dataset) throw EInvalidDataset(QStringLiteral("Chưa gán Dataset"));
    const QString chosen = ChooseSaveFile(QStringLiteral("Kết xuất ra file Excel"), QDir::currentPath(),
                                          QStringLiteral("Excel file (*.XLSX *.xlsx)"));
    if (chosen.isEmpty()) return;
    QString file = chosen;
    // Only a name without a suffix is completed: "list" becomes "list.XLSX", while "list.xlsx"
    // stays as chosen.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".XLSX");
    exporter.exportToFile(*dataset, file);
    // An exception from the export leaves the function earlier, so a failed export is not opened.
    if (exporter.openAfterExport) OpenExportedFile(file);
}

void PutIntoButtonPanel(TBaseForm* form, QWidget* panel)
{
    auto* panel1 = form->findChild<QFrame*>(QStringLiteral("Panel1"));
    // Without a Panel1 frame, or with a layout in it that is not a box layout, nothing happens and
    // the panel keeps its parent.
    if (auto* layout = panel1 ? qobject_cast<QBoxLayout*>(panel1->layout()) : nullptr) {
        panel->setParent(panel1);
        layout->insertWidget(0, panel);
    }
}

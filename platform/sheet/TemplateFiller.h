#pragma once

#include "platform/sheet/SheetDataSource.h"

#include <QHash>
#include <QString>

namespace orv::sheet {

/// Fills a workbook template (XLSX) from datasets, working on the workbook's own XML so
/// that styles, merges, column widths, number formats, page setup and print area stay as
/// the template has them.
///
/// - A defined name "__name__" marks a band: the whole sheet rows of its range. The band
///   is filled from the dataset `name` (without case): once when the dataset has one row,
///   repeated once per row otherwise (no row removes the band). A band holding another
///   band must have a one-row dataset. Names without a dataset ("__MAIN__") are plain.
/// - A cell "##dataset##field" takes the field's typed value (numbers stay numbers, dates
///   become dates where the cell's format is a date, else "dd/mm/yyyy hh:mm" text); tags
///   inside longer text are replaced by the value's text. Outside any band a tag takes
///   the dataset's first row.
/// - Inserted rows move the formulas, merges, conditions and defined names below them,
///   and widen the ranges (such as SUM over the band) that span the band.
/// - A row with a cell "...delete row..." is removed afterwards, moving the rows below up.
/// - Formulas are recalculated when the workbook is opened.
class TemplateFiller {
public:
    void setDataset(const QString& name, SheetDataPtr data) { m_data.insert(name.toUpper(), std::move(data)); }
    /// Fills `templatePath` into the new file `outputPath`, which must not exist yet.
    /// Throws SheetError; on error no output file is left behind.
    void fill(const QString& templatePath, const QString& outputPath) const;

private:
    QHash<QString, SheetDataPtr> m_data;
};

}  // namespace orv::sheet

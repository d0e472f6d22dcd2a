#pragma once

// What the list windows share: their footer rule and their spreadsheet export.

class TDBGridEh;
class XlsxDatasetExporter;
class QPushButton;
class QWidget;
class TBaseForm;
namespace orv::data { class Dataset; }

/// Sets the footers of a list grid for the fields it shows: "Cộng" under ma_loai_tai_san,
/// the row count under ma_tai_san, sums under the amounts and areas (and under tien when
/// `withTien`). A field without a column gets no footer.
void SetListFooters(TDBGridEh* grid, bool withTien);

/// "Kết xuất ra Excel": asks for the file (through the presenter), writes every row of the
/// dataset's visible fields and opens the file. Cancelling writes nothing. Errors propagate.
void ExportListToExcel(const orv::data::Dataset* dataset, const XlsxDatasetExporter& exporter);

/// Moves `panel` to the left end of the base form's button panel.
void PutIntoButtonPanel(TBaseForm* form, QWidget* panel);

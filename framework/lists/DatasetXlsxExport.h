#pragma once

#include <QString>

#include <functional>

namespace orv::data { class Dataset; }

/// Writes a dataset's rows to an XLSX file as the list windows export them: one sheet, a
/// title row of the visible fields' labels, then every visible row of those fields as typed
/// cells (numbers stay numbers, dates dates) in the configured formats. The file appears
/// whole or not at all. With `openAfterExport` the file is then handed to the opener.
class XlsxDatasetExporter {
public:
    bool onlyVisibleFields = true;
    bool openAfterExport = true;
    QString sheetName = QStringLiteral("sheet1");
    QString integerFormat = QStringLiteral("#,###,##0");
    QString floatFormat = QStringLiteral("#,###,##0.00");
    QString dateFormat = QStringLiteral("dd/MM/yyyy");
    QString fontName = QStringLiteral("Calibri");
    int fontPixels = 15;
    double marginLeft = 0.7, marginRight = 0.7, marginTop = 0.75, marginBottom = 0.75;
    double headerMargin = 0.3, footerMargin = 0.3;

    /// Writes `dataset` to `fileName`, replacing the file; throws orv::data::DataError with
    /// the reason when it cannot be written (an existing file then stays as it was).
    void exportToFile(const orv::data::Dataset& dataset, const QString& fileName) const;

    /// The date format in the spreadsheet's own notation ("dd/mm/yyyy").
    QString sheetDateFormat() const;
};

/// Opens an exported file with the program the desktop associates with it; when no program
/// opens it, a notice says where the file was written. Tests install their own opener; an
/// empty one restores the desktop's.
using ExportedFileOpener = std::function<void(const QString& path)>;
ExportedFileOpener setExportedFileOpener(ExportedFileOpener opener);
void OpenExportedFile(const QString& path);

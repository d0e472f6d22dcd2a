#pragma once

#include "platform/sheet/CellReference.h"
#include "platform/sheet/ZipArchive.h"

#include <QDomDocument>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

namespace orv::sheet {

/// One worksheet's XML, edited in place: rows, cells, formulas, merges and the ranges
/// that point at rows. Everything else of the sheet passes through untouched.
class SheetXml {
public:
    explicit SheetXml(const QByteArray& xml, const QString& source);
    QByteArray toByteArray() const { return m_doc.toByteArray(-1); }

    QDomElement sheetData() const { return m_sheetData; }
    std::vector<QDomElement> rows() const;
    std::vector<QDomElement> rowsBetween(int first, int last) const;
    static int rowNumber(const QDomElement& row);
    /// Renumbers a row and the references of its cells.
    void setRowNumber(QDomElement& row, int number) const;
    /// Applies `fn` to the text of every formula in `row`.
    static void transformFormulas(QDomElement& row, const std::function<QString(const QString&)>& fn);
    /// Turns shared formulas into plain ones so rows can move one by one.
    void expandSharedFormulas();
    QString cellText(const QDomElement& cell, const std::vector<QString>& sharedStrings) const;

    static void clearValue(QDomElement& cell);
    static void setNumber(QDomElement& cell, const QString& number);
    static void setBool(QDomElement& cell, bool value);
    static void setText(QDomElement& cell, const QString& text);

    /// Merges inside rows first..last are repeated `copies` times a band height apart;
    /// the others move by `shift`.
    void moveMerges(int first, int last, int copies, const RowShift& shift, const QString& sheetName);
    /// Condition, validation and link ranges and page breaks move by `shift`.
    void moveRanges(const RowShift& shift, const QString& sheetName);
    void dropCachedFormulaValues();
    void updateDimension();

private:
    QDomDocument m_doc;
    QDomElement m_sheetData;
};

/// The workbook around the sheets: its sheets and their files, defined names, shared
/// strings and cell formats, kept with the archive they came from.
class WorkbookXml {
public:
    struct Name {
        QString name, text;
    };

    WorkbookXml(ZipArchive archive, const QString& source);
    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int sheet) const { return m_sheets[size_t(sheet)].name; }
    SheetXml sheetXml(int sheet) const;
    void setSheetXml(int sheet, const SheetXml& xml);
    std::vector<Name> definedNames() const;
    /// Moves the references of every defined name on `sheetName` (print area, bands).
    void moveDefinedNames(const RowShift& shift, const QString& sheetName);
    /// Reads "'Sheet'!$A$13:$O$13" (or "Sheet!$13:$13") as a sheet index and a row span.
    bool parseRowRange(const QString& text, int* sheet, int* first, int* last) const;
    const std::vector<QString>& sharedStrings() const { return m_sharedStrings; }
    bool isDateStyle(int styleIndex) const { return m_dateStyles.contains(styleIndex); }
    /// Drops the calculation chain and asks for a full recalculation on open.
    void prepareForRecalculation();
    const ZipArchive& archive() const { return m_zip; }

private:
    struct Sheet {
        QString name, path;
    };
    QDomDocument parse(const QString& entry) const;
    void readSharedStrings();
    void readStyles();

    ZipArchive m_zip;
    QString m_source;
    QDomDocument m_workbook;
    std::vector<Sheet> m_sheets;
    std::vector<QString> m_sharedStrings;
    QSet<int> m_dateStyles;
};

}  // namespace orv::sheet

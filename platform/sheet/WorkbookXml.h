#pragma once

#include "platform/sheet/CellReference.h"
#include "platform/sheet/ZipArchive.h"

#include <QDomDocument>
#include <QIODevice>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orv::sheet {

/// What a cell of the template carries beyond its value and formula, passed through as it is.
struct CellExtras {
    using Attributes = std::vector<std::pair<QString, QString>>;
    Attributes attributes;         ///< the cell's attributes besides r, s and t
    Attributes formulaAttributes;  ///< those of its <f>
    QString inlineXml;             ///< the template's own <is> (rich text), until the cell is set
    QString otherXml;              ///< further children
};

/// One cell of a sheet row, kept as plain values rather than XML nodes, so that a band
/// repeated over tens of thousands of rows stays cheap to copy and to write.
struct SheetCell {
    using Attributes = CellExtras::Attributes;
    QString column;       ///< letters of its reference; the row is its row's number
    QString style, type;  ///< the s and t attributes, empty when absent
    bool hasFormula = false, hasValue = false;
    QString formula;
    QString value;       ///< the text of <v>
    QString inlineText;  ///< the text of an inline string
    std::shared_ptr<const CellExtras> extras;  ///< null for a plain cell; shared by a band's copies
};

struct SheetRow {
    int number = 0;
    SheetCell::Attributes attributes;  ///< besides r
    std::vector<SheetCell> cells;
    QString otherXml;  ///< children that are not cells
};

/// A band's copies, made one at a time whenever they are read or written rather than
/// held, so that a band repeated over hundreds of thousands of rows costs no memory per row.
/// Copy k of row i is `rows[i]` moved k band heights (and `shift`) down, filled by `fill`,
/// then changed by each of `edits` in turn: the edits made since to every row of the sheet.
struct RowRun {
    std::vector<SheetRow> rows;  ///< the band's rows as every copy starts; never empty
    int copies = 0, height = 0, shift = 0;
    std::function<void(int copy, size_t row, SheetRow&)> fill;
    std::vector<std::function<void(SheetRow&)>> edits;

    int first() const { return rows.front().number + shift; }
    int last() const { return rows.back().number + (copies - 1) * height + shift; }
    /// Calls `fn` with each copy's rows in order, each made afresh.
    void produce(const std::function<void(SheetRow&)>& fn) const;
};

/// One worksheet's XML: its rows and cells as `SheetRow`s, edited in place, and the rest of
/// the sheet (columns, merges, conditions, page setup ...) as a document that passes through
/// untouched but for the ranges that point at rows.
class SheetXml {
public:
    explicit SheetXml(const QByteArray& xml, const QString& source);
    QByteArray toByteArray() const;
    /// Writes the sheet in one pass, the runs' rows made as they are written.
    void writeTo(QIODevice& out) const;

    /// The rows held, in the order of their numbers; the rows of the runs are not among them.
    std::vector<SheetRow>& rows() { return m_rows; }
    const std::vector<SheetRow>& rows() const { return m_rows; }
    /// The runs, in the order of their rows, each over rows that no held row has.
    std::vector<RowRun>& runs() { return m_runs; }
    void addRun(RowRun run);
    /// Turns the runs with a row in first..last into held rows.
    void holdRuns(int first, int last);
    /// Applies `edit` to every row, held or made.
    void editRows(const std::function<void(SheetRow&)>& edit);
    /// The indexes [begin, end) of the rows numbered first..last.
    std::pair<size_t, size_t> span(int first, int last) const;
    /// Applies `fn` to the text of every formula in `row`.
    static void transformFormulas(SheetRow& row, const std::function<QString(const QString&)>& fn);
    /// Turns shared formulas into plain ones so rows can move one by one.
    void expandSharedFormulas();
    static QString cellText(const SheetCell& cell, const std::vector<QString>& sharedStrings);

    static void clearValue(SheetCell& cell);
    static void setNumber(SheetCell& cell, const QString& number);
    static void setBool(SheetCell& cell, bool value);
    static void setText(SheetCell& cell, const QString& text);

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
    std::vector<SheetRow> m_rows;
    std::vector<RowRun> m_runs;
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
    /// The sheet's XML is the file `path` from now on, read when the workbook is written.
    void setSheetFile(int sheet, const QString& path);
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

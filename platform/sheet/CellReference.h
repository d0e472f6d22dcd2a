#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orv::sheet {

/// One end of an A1 reference: 1-based row and column with their $ (absolute) marks.
struct CellRef {
    int row = 0, col = 0;
    bool absRow = false, absCol = false;

    /// Parses "B13", "$B$13"; nullopt when it is not one.
    static std::optional<CellRef> parse(const QString& text);
    QString toString() const;
    static QString columnName(int col);
};

/// How references in formulas and ranges move when the sheet's rows change. Each call
/// takes the text of a formula (no leading '='), or of a range list ("A1:B2 C3"), and
/// returns it with every reference on this sheet moved; references to other sheets and
/// text in quotes stay as they are.
class RowShift {
public:
    /// `count` rows inserted before row `at`: references at or below it move down, and a
    /// range ending at or after `at` that starts above it grows.
    static RowShift insert(int at, int count);
    /// Rows `first`..`first + count - 1` deleted: references below move up, ranges shrink;
    /// a reference that only pointed into the deleted rows becomes #REF! (a whole range
    /// inside a function's arguments becomes 0, so a total of no rows is 0).
    static RowShift remove(int first, int count);
    /// A copy `rows` lower and `cols` to the right: relative parts move, $ parts stay.
    static RowShift copy(int rows, int cols = 0);

    /// `sheetName` says which qualified references are on this sheet.
    QString formula(const QString& text, const QString& sheetName = {}) const;
    /// A range list as in a merge, print area or condition ("A1:B2", "'S'!$A$1:$O$24").
    /// Returns an empty string for a range wholly deleted.
    QString range(const QString& text, const QString& sheetName = {}) const;

private:
    friend class FormulaCopies;
    enum class Kind { Insert, Remove, Copy } m_kind = Kind::Insert;
    int m_a = 0, m_b = 0;
    // Moves a single row; nullopt when deleted.
    std::optional<int> moveRow(int row, bool absolute) const;
    int moveCol(int col, bool absolute) const;
    // A reference "X" or range "X:Y"; empty optional = deleted.
    std::optional<QString> moveRef(const CellRef& a, const std::optional<CellRef>& b) const;
    // The formula's text pieces and its references to this sheet, in their order.
    static void scan(const QString& text, const QString& sheetName, const std::function<void(QStringView)>& onText,
                     const std::function<void(const QString& prefix, const CellRef&, const std::optional<CellRef>&)>& onRef);
};

/// One formula read once, written many times a number of rows lower: what
/// `RowShift::copy(rows).formula(text, sheetName)` gives, without parsing the text again.
class FormulaCopies {
public:
    FormulaCopies(const QString& text, const QString& sheetName);
    QString at(int rows) const;

private:
    struct Piece {
        QString text;  // the text before the reference, or the tail
        bool isRef = false;
        CellRef a;
        std::optional<CellRef> b;
    };
    std::vector<Piece> m_pieces;
};

}  // namespace orv::sheet

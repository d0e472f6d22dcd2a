#pragma once

#include <QByteArray>

#include <vector>

class QIODevice;

namespace orv::data {

class Dataset;
class Field;

/// The ".data" table file: a dataset's field definitions and rows as the memory-table pack's
/// CSV stream writes them, so that readers of that format load it. Not the plain CSV of Csv.h.
///
/// UTF-8 without byte-order mark, every line ending in CR LF:
///   "@@FILE VERSION@@","251"
///   "@@TABLEDEF START@@"
///   one line per data field, its text in double quotes (inner quotes doubled):
///     NAME=Type,size,"label","",display width[,REQ][,RO][,INV],Data,""
///   "@@INDEXDEF START@@" and "@@INDEXDEF END@@" (a dataset here defines no index)
///   "@@TABLEDEF END@@"
///   the header: each field name in double quotes, each followed by a comma
///   one line per row: each value followed by a comma; NULL is nothing, any other value is in
///   double quotes with inner quotes doubled.
///
/// Values: texts with CR as "%c", LF as "%n", NUL as "%0" and '%' as "%%"; Boolean "True" /
/// "False"; floats and decimals through a double by formatNumber; dates "dd/mm/yyyy", times
/// "HH:nn:ss", date-times both (the time left out at midnight); bytes in 6-bit groups
/// (encodeBinary); integers in decimal digits. Calculated and lookup fields are left out; a
/// filter or master link of the dataset does not hide rows.
namespace datafile {

/// The file in pieces, for rows that do not come from a dataset: the head once, then the row
/// lines, which may be formatted on several threads at once (the caller keeps their order).
class Writer {
public:
    /// `fields`: the data fields in the file's column order.
    explicit Writer(std::vector<const Field*> fields);
    /// The data fields of `dataset` (calculated and lookup fields are left out).
    explicit Writer(const Dataset& dataset);

    const std::vector<const Field*>& fields() const { return m_fields; }
    /// The version line, the definitions and the header line.
    QByteArray head() const;
    /// Appends the value of field `column` (invalid: NULL) and its comma.
    void appendValue(QByteArray& out, std::size_t column, const QVariant& value) const;
    /// Ends a row line.
    static void endRow(QByteArray& out) { out += "\r\n"; }

    /// Appenders for values in their raw form, so that rows need not become QVariants first.
    /// Each writes what appendValue writes for the same value as a QVariant (text: QString;
    /// integer: qint64; scaled: Currency; Julian day: QDate; bytes: QByteArray) and its comma,
    /// or returns false and writes nothing where the field's type would convert a value of
    /// that kind (or the text is not valid UTF-8): appendValue then.
    bool appendUtf8(QByteArray& out, std::size_t column, const char* data, qsizetype size) const;
    bool appendInteger(QByteArray& out, std::size_t column, qint64 value) const;
    bool appendScaled(QByteArray& out, std::size_t column, qint64 scaled) const;
    bool appendDouble(QByteArray& out, std::size_t column, double value) const;
    bool appendDate(QByteArray& out, std::size_t column, qint64 julianDay) const;
    bool appendBool(QByteArray& out, std::size_t column, bool value) const;
    bool appendBytes(QByteArray& out, std::size_t column, const char* data, qsizetype size) const;
    static void appendNull(QByteArray& out) { out += ','; }

private:
    /// How a field's values are written, by its type.
    enum class Form : unsigned char { Text, Binary, Boolean, Number, Date, Integer, Other };
    std::vector<const Field*> m_fields;
    std::vector<Form> m_forms;   // of each field
};

/// Writes `dataset` (open) into `out`; throws DataError when the device refuses a write.
void write(const Dataset& dataset, QIODevice& out);
/// The whole file as bytes.
QByteArray encode(const Dataset& dataset);

/// A float as the file writes it: at most 15 significant digits, '.' as decimal mark, no
/// thousands separator; fixed notation ("1234.5", "0.00001") when the rounded value has at
/// most 15 digits before the point and is at least 0.00001 in magnitude (or is 0), else the
/// exponent form: the digits with a point after the first, "E", "-" only for a negative
/// exponent, no leading zeros ("1E-6", "-1.23456789012346E15"). "NAN", "INF", "-INF".
QByteArray formatNumber(double value);
/// Bytes as one bit stream, least significant bit of the first byte first, in groups of six
/// bits (the last filled up with zeros), each written as the character of code 32 + group:
/// n bytes give (4n + 2) / 3 characters.
QByteArray encodeBinary(const QByteArray& bytes);
/// The name of a field type in the definition lines ("String", "BCD", "FMTBcd", "LargeInt").
const char* typeName(int fieldType);

}  // namespace datafile
}  // namespace orv::data

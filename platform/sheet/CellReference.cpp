/*
 * Finds A1-style references in formula text and rewrites them when rows are inserted or removed or
 * a formula is copied. One scanner cuts a formula into plain text and references to the named
 * sheet; the shifting code moves those references and joins everything again in order.
 * FormulaCopies keeps the scanned pieces instead, so that one parse serves many row offsets. Rows
 * and columns count from 1, and an empty optional stands for a reference that points nowhere any
 * more.
 */
#include "platform/sheet/CellReference.h"

#include <QRegularExpression>

namespace orv::sheet {

std::optional<CellRef> CellRef::parse(const QString& text)
{
    // The groups are the column's $, its letters, the row's $ and its digits; the anchors reject
    // text with anything around the reference.
    static const QRegularExpression re(QStringLiteral("^(\\$?)([A-Za-z]{1,3})(\\$?)(\\d+)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    CellRef r;
    r.absCol = !m.captured(1).isEmpty();
    r.absRow = !m.captured(3).isEmpty();
    r.col = 0;
    // Letters are base-26 digits from 1 to 26, with no zero: AB is 1 * 26 + 2 = 28.
    for (QChar c : m.captured(2).toUpper())
        r.col = r.col * 26 + (c.unicode() - 'A' + 1);
    r.row = m.captured(4).toInt();
    // A row number too big for int comes back from toInt as 0 and is rejected here; 16384 is
    // column XFD, the last one of a sheet.
    if (r.row < 1 || r.col > 16384)
        return std::nullopt;
    return r;
}

QString CellRef::columnName(int col)
{
    QString s;
    while (col > 0) {
        // Taking one off first makes up for the missing zero digit: 28 gives remainder 1, B, then
        // 27 / 26 = 1 gives A, so AB. A column of 0 gives an empty string.
        const int rem = (col - 1) % 26;
        s.prepend(QChar('A' + rem));
        col = (col - 1) / 26;
    }
    return s;
}

QString CellRef::toString() const
{
    return (absCol ? QStringLiteral("$") : QString()) + columnName(col) + (absRow ? QStringLiteral("$") : QString())
         + QString::number(row);
}

RowShift RowShift::insert(int at, int count)
{
    RowShift s;
    s.m_kind = Kind::Insert;
    s.m_a = at;
    s.m_b = count;
    return s;
}

RowShift RowShift::remove(int first, int count)
{
    RowShift s;
    s.m_kind = Kind::Remove;
    s.m_a = first;
    s.m_b = count;
    return s;
}

RowShift RowShift::copy(int rows, int cols)
{
    RowShift s;
    s.m_kind = Kind::Copy;
    s.m_a = rows;
    s.m_b = cols;
    return s;
}

std::optional<int> RowShift::moveRow(int row, bool absolute) const
{
    // Insertions and removals move $ rows as well, because the cell itself moves; a copy is what
    // heeds the $ marks.
    switch (m_kind) {
    case Kind::Insert: return row >= m_a ? row + m_b : row;
    case Kind::Remove:
        // With rows 5 to 7 removed, row 8 becomes 5, row 6 is gone and row 4 stays.
        if (row >= m_a + m_b) return row - m_b;
        if (row >= m_a) return std::nullopt;
        return row;
    case Kind::Copy: return absolute ? row : row + m_a;
    }
    return row;
}

int RowShift::moveCol(int col, bool absolute) const
{
    return m_kind == Kind::Copy && !absolute ? col + m_b : col;
}

std::optional<QString> RowShift::moveRef(const CellRef& a, const std::optional<CellRef>& b) const
{
    CellRef x = a;
    x.col = moveCol(a.col, a.absCol);
    if (!b) {
        const auto row = moveRow(a.row, a.absRow);
        if (!row || *row < 1)
            return std::nullopt;
        x.row = *row;
        return x.toString();
    }
    CellRef y = *b;
    y.col = moveCol(b->col, b->absCol);
    if (m_kind == Kind::Remove) {
        // Ends inside the deleted rows shrink toward the rows that remain.
        int top = a.row, bottom = b->row;
        if (top > bottom) std::swap(top, bottom);
        const int last = m_a + m_b - 1;
        // With rows 5 to 7 deleted, 3:6 becomes 3:4 and 6:10 becomes 5:7, while 5:6 gives top 5
        // and bottom 4, which means nothing is left.
        int newTop = top >= m_a && top <= last ? m_a : (top > last ? top - m_b : top);
        int newBottom = bottom >= m_a && bottom <= last ? m_a - 1 : (bottom > last ? bottom - m_b : bottom);
        if (newBottom < newTop)
            return std::nullopt;
        x.row = newTop;
        y.row = newBottom;
    } else {
        const auto r1 = moveRow(a.row, a.absRow), r2 = moveRow(b->row, b->absRow);
        if (!r1 || !r2 || *r1 < 1 || *r2 < 1)
            return std::nullopt;
        x.row = *r1;
        y.row = *r2;
    }
    return x.toString() + ':' + y.toString();
}

namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.' || c == '$'; }

}  // namespace

// Walks the text once from left to right and hands each stretch to one of the callbacks, so a
// caller that joins what it gets rebuilds the formula.
void RowShift::scan(const QString& text, const QString& sheetName, const std::function<void(QStringView)>& onText,
                    const std::function<void(const QString&, const CellRef&, const std::optional<CellRef>&)>& onRef)
{
    static const QRegularExpression refRe(QStringLiteral(
        "(?:('(?:[^']|'')+'|[A-Za-z_][A-Za-z0-9_.]*)!)?(\\$?[A-Za-z]{1,3}\\$?\\d+)(?::(\\$?[A-Za-z]{1,3}\\$?\\d+))?"));
    const QStringView view(text);
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == '"') {
            int j = i + 1;
            while (j < text.size()) {
                if (text[j] == '"') {
                    if (j + 1 < text.size() && text[j + 1] == '"') { j += 2; continue; }
                    break;
                }
                ++j;
            }
            onText(view.mid(i, std::min<qsizetype>(j - i + 1, text.size() - i)));
            i = j + 1;
            continue;
        }
        // A reference cannot start in the middle of a word or number: the E5 of 1E5 is left alone.
        if ((i == 0 || !isNameChar(text[i - 1])) && (c.isLetter() || c == '$' || c == '\'')) {
            const auto m = refRe.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            const int end = m.hasMatch() ? m.capturedEnd() : -1;
            // LOG10( matches the cell pattern up to the bracket, so what follows decides whether
            // it is a function, a longer name or a sheet name.
            const bool followedByName = end >= 0 && end < text.size() && (isNameChar(text[end]) || text[end] == '(' || text[end] == '!');
            if (m.hasMatch() && !followedByName) {
                QString sheet = m.captured(1);
                QString bare = sheet;
                if (bare.startsWith('\''))
                    bare = bare.mid(1, bare.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
                const bool here = sheet.isEmpty() || bare.compare(sheetName, Qt::CaseInsensitive) == 0;
                const auto a = CellRef::parse(m.captured(2));
                const auto b = m.captured(3).isEmpty() ? std::optional<CellRef>() : CellRef::parse(m.captured(3));
                if (here && a && (m.captured(3).isEmpty() || b))
                    onRef(sheet.isEmpty() ? QString() : sheet + '!', *a, b);
                else
                    onText(view.mid(i, end - i));
                i = end;
                continue;
            }
            // A name or function: copy it whole so its letters are not read as a reference.
            int j = i;
            while (j < text.size() && isNameChar(text[j]))
                ++j;
            // An apostrophe that opens no reference is no name character, so it is stepped over
            // here or the loop would stand still.
            if (j == i) ++j;
            onText(view.mid(i, j - i));
            i = j;
            continue;
        }
        onText(view.mid(i, 1));
        ++i;
    }
}

namespace {

// Whether any number in the text reaches `row`: a reference that an insertion or removal at
// `row` moves holds such a number, so a formula without one stays as it is.
bool reachesRow(const QString& text, int row)
{
    // Minus one means that no number is being read. Returning once n reaches `row` also keeps n
    // from overflowing, however long the digits.
    qint64 n = -1;
    for (const QChar c : text) {
        if (c.isDigit()) {
            n = (n < 0 ? 0 : n) * 10 + c.digitValue();
            if (n >= row)
                return true;
        } else {
            n = -1;
        }
    }
    return false;
}

}  // namespace

QString RowShift::formula(const QString& text, const QString& sheetName) const
{
    // A copy moves low rows too, so the shortcut holds just for insertions and removals.
    if (m_kind != Kind::Copy && !reachesRow(text, m_a))
        return text;
    QString out;
    scan(text, sheetName, [&](QStringView piece) { out += piece; },
         [&](const QString& prefix, const CellRef& a, const std::optional<CellRef>& b) {
             if (const auto moved = moveRef(a, b))
                 out += prefix + *moved;
             else
                 out += b ? QStringLiteral("0") : QStringLiteral("#REF!");
         });
    return out;
}

FormulaCopies::FormulaCopies(const QString& text, const QString& sheetName)
{
    QString pending;
    RowShift::scan(text, sheetName, [&](QStringView piece) { pending += piece; },
                   [&](const QString& prefix, const CellRef& a, const std::optional<CellRef>& b) {
                       m_pieces.push_back({pending + prefix, true, a, b});
                       pending.clear();
                   });
    // The tail is added even when empty, so a formula without references is one text piece.
    m_pieces.push_back({pending, false, {}, {}});
}

QString FormulaCopies::at(int rows) const
{
    const RowShift shift = RowShift::copy(rows);
    QString out;
    for (const Piece& p : m_pieces) {
        out += p.text;
        if (!p.isRef)
            continue;
        if (const auto moved = shift.moveRef(p.a, p.b))
            out += *moved;
        else
            out += p.b ? QStringLiteral("0") : QStringLiteral("#REF!");
    }
    return out;
}

QString RowShift::range(const QString& text, const QString& sheetName) const
{
    QStringList parts;
    for (const QString& piece : text.split(' ', Qt::SkipEmptyParts)) {
        QStringList refs;
        for (const QString& one : piece.split(',', Qt::SkipEmptyParts)) {
            const QString moved = formula(one, sheetName);
            // Drops what was deleted: formula() leaves #REF! for a cell and 0 for a range.
            // Separators come back only between the survivors.
            if (!moved.contains(QLatin1String("#REF!")) && moved != QLatin1String("0") && !moved.endsWith(QLatin1String("!0")))
                refs << moved;
        }
        if (!refs.isEmpty())
            parts << refs.join(',');
    }
    return parts.join(' ');
}

}  // namespace orv::sheet

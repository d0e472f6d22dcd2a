#include "platform/data/SelectColumns.h"

#include <vector>

namespace orv::data::sql {

namespace {

struct Token {
    enum Kind { Word, Quoted, Literal, Number, Param, Punct } kind;
    QString text;  ///< a word or quoted name as named; one character for Punct
    int begin = 0;
    int end = 0;   ///< one past the last character
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

/// The closing character of a quoted identifier opened by `c`, or a null QChar.
QChar closingQuote(QChar c)
{
    switch (c.unicode()) {
    case '"': return QLatin1Char('"');
    case '[': return QLatin1Char(']');
    case '`': return QLatin1Char('`');
    default: return QChar();
    }
}

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const int start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('\'')) {
            ++i;
            while (i < n) {
                if (s[i] == QLatin1Char('\'') && !(i + 1 < n && s[i + 1] == QLatin1Char('\'')))
                    break;
                i += s[i] == QLatin1Char('\'') ? 2 : 1;
            }
            i = std::min(i + 1, n);
            out.push_back({Token::Literal, {}, start, i});
        } else if (const QChar close = closingQuote(c); !close.isNull()) {
            QString name;
            ++i;
            while (i < n) {
                if (s[i] == close) {
                    if (close == QLatin1Char(']') || !(i + 1 < n && s[i + 1] == close))
                        break;
                    ++i;  // a doubled quote stands for itself
                }
                name += s[i++];
            }
            i = std::min(i + 1, n);
            out.push_back({Token::Quoted, name, start, i});
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('?')) && i + 1 < n
                   && isWordChar(s[i + 1])) {
            ++i;
            while (i < n && isWordChar(s[i]))
                ++i;
            out.push_back({Token::Param, {}, start, i});
        } else if (c.isDigit()) {
            while (i < n && (isWordChar(s[i]) || s[i] == QLatin1Char('.')))
                ++i;
            out.push_back({Token::Number, {}, start, i});
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            out.push_back({Token::Word, s.mid(start, i - start), start, i});
        } else {
            ++i;
            out.push_back({Token::Punct, QString(c), start, i});
        }
    }
    return out;
}

bool isWord(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
bool isPunct(const Token& t, char c) { return t.kind == Token::Punct && t.text == QLatin1Char(c); }
bool isName(const Token& t) { return t.kind == Token::Word || t.kind == Token::Quoted; }

/// Whether a word closes the select list of a select without FROM.
bool endsSelectList(const Token& t)
{
    for (const char* w : {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"})
        if (isWord(t, w))
            return true;
    return isPunct(t, ';');
}

/// Words that end an expression and are no alias.
bool endsExpression(const Token& t)
{
    for (const char* w : {"END", "NULL", "TRUE", "FALSE", "ASC", "DESC", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP"})
        if (isWord(t, w))
            return true;
    return false;
}

/// Index of the parenthesis closing the one at `open`, or -1.
int matchingParen(const std::vector<Token>& t, int open, int end)
{
    int depth = 0;
    for (int k = open; k < end; ++k) {
        if (isPunct(t[std::size_t(k)], '('))
            ++depth;
        else if (isPunct(t[std::size_t(k)], ')') && --depth == 0)
            return k;
    }
    return -1;
}

}  // namespace

QSet<QString> decimalSelectColumns(const QString& statement, const QSet<QString>& decimalColumns)
{
    QSet<QString> out;
    const std::vector<Token> t = tokenize(statement);
    const int n = int(t.size());
    // The main select is the first one outside parentheses (a WITH clause's bodies are inside).
    int p = 0;
    for (int depth = 0; p < n; ++p) {
        if (isPunct(t[std::size_t(p)], '('))
            ++depth;
        else if (isPunct(t[std::size_t(p)], ')'))
            --depth;
        else if (depth == 0 && isWord(t[std::size_t(p)], "SELECT"))
            break;
    }
    if (p >= n)
        return out;
    ++p;
    if (p < n && (isWord(t[std::size_t(p)], "DISTINCT") || isWord(t[std::size_t(p)], "ALL")))
        ++p;

    auto takeItem = [&](int a, int b) {
        if (a >= b)
            return;
        if (isPunct(t[std::size_t(b - 1)], '*'))
            return;  // "*" or "x.*": columns read as they are
        int exprEnd = b;
        QString name;
        const Token& last = t[std::size_t(b - 1)];
        if (b - a >= 2 && isName(last) && isWord(t[std::size_t(b - 2)], "AS")) {
            name = last.text;
            exprEnd = b - 2;
        } else if (b - a >= 2 && isName(last) && !endsExpression(last)) {
            const Token& before = t[std::size_t(b - 2)];
            if (isPunct(before, ')') || isName(before) || before.kind == Token::Literal || before.kind == Token::Number) {
                name = last.text;
                exprEnd = b - 1;
            }
        }
        if (name.isEmpty())
            name = statement.mid(t[std::size_t(a)].begin, last.end - t[std::size_t(a)].begin).trimmed();
        if (isWord(t[std::size_t(a)], "COUNT") && a + 1 < exprEnd && isPunct(t[std::size_t(a + 1)], '(')
            && matchingParen(t, a + 1, exprEnd) == exprEnd - 1)
            return;
        for (int k = a; k < exprEnd; ++k) {
            const Token& tok = t[std::size_t(k)];
            if (!isName(tok))
                continue;
            const bool qualifier = k + 1 < exprEnd && isPunct(t[std::size_t(k + 1)], '.');
            const bool function = tok.kind == Token::Word && k + 1 < exprEnd && isPunct(t[std::size_t(k + 1)], '(');
            if (!qualifier && !function && decimalColumns.contains(tok.text.toUpper())) {
                out.insert(name.toUpper());
                return;
            }
        }
    };

    int itemStart = p;
    for (int depth = 0; p < n; ++p) {
        const Token& tok = t[std::size_t(p)];
        if (isPunct(tok, '('))
            ++depth;
        else if (isPunct(tok, ')'))
            --depth;
        else if (depth == 0 && isPunct(tok, ',')) {
            takeItem(itemStart, p);
            itemStart = p + 1;
        } else if (depth == 0 && endsSelectList(tok))
            break;
    }
    takeItem(itemStart, p);
    return out;
}

}  // namespace orv::data::sql

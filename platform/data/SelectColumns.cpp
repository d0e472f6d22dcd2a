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

/// One item of a select list: its name (alias, or its text) and its expression's tokens.
struct Item {
    QString name;
    int begin = 0;
    int end = 0;       ///< one past the expression's last token
    bool aliased = false;
    bool counts = false;  ///< the expression is one count(...)
};

/// The items of the select list that starts after the SELECT at `select`, up to the end of
/// that list at the same depth. Star items are left out: they read columns as they are.
std::vector<Item> selectItems(const QString& statement, const std::vector<Token>& t, int select)
{
    std::vector<Item> items;
    const int n = int(t.size());
    int p = select + 1;
    if (p < n && (isWord(t[std::size_t(p)], "DISTINCT") || isWord(t[std::size_t(p)], "ALL")))
        ++p;
    auto take = [&](int a, int b) {
        if (a >= b || isPunct(t[std::size_t(b - 1)], '*'))
            return;
        Item item{{}, a, b};
        const Token& last = t[std::size_t(b - 1)];
        if (b - a >= 2 && isName(last) && isWord(t[std::size_t(b - 2)], "AS")) {
            item = {last.text, a, b - 2, true};
        } else if (b - a >= 2 && isName(last) && !endsExpression(last)) {
            const Token& before = t[std::size_t(b - 2)];
            if (isPunct(before, ')') || isName(before) || before.kind == Token::Literal || before.kind == Token::Number)
                item = {last.text, a, b - 1, true};
        }
        if (item.name.isEmpty())
            item.name = statement.mid(t[std::size_t(a)].begin, last.end - t[std::size_t(a)].begin).trimmed();
        item.counts = isWord(t[std::size_t(a)], "COUNT") && a + 1 < item.end && isPunct(t[std::size_t(a + 1)], '(')
                      && matchingParen(t, a + 1, item.end) == item.end - 1;
        items.push_back(item);
    };
    int itemStart = p;
    for (int depth = 0; p < n; ++p) {
        const Token& tok = t[std::size_t(p)];
        if (isPunct(tok, '(')) {
            ++depth;
        } else if (isPunct(tok, ')')) {
            if (--depth < 0)
                break;  // the end of the sub-select this list belongs to
        } else if (depth == 0 && isPunct(tok, ',')) {
            take(itemStart, p);
            itemStart = p + 1;
        } else if (depth == 0 && endsSelectList(tok)) {
            break;
        }
    }
    take(itemStart, p);
    return items;
}

/// Whether the item's expression names one of `decimals` outside a qualifier and a function
/// name; a count(...) names none.
bool readsDecimal(const Item& item, const std::vector<Token>& t, const QSet<QString>& decimals)
{
    if (item.counts)
        return false;
    for (int k = item.begin; k < item.end; ++k) {
        const Token& tok = t[std::size_t(k)];
        if (!isName(tok))
            continue;
        const bool qualifier = k + 1 < item.end && isPunct(t[std::size_t(k + 1)], '.');
        const bool function = tok.kind == Token::Word && k + 1 < item.end && isPunct(t[std::size_t(k + 1)], '(');
        if (!qualifier && !function && decimals.contains(tok.text.toUpper()))
            return true;
    }
    return false;
}

}  // namespace

QSet<QString> decimalSelectColumns(const QString& statement, const QSet<QString>& decimalColumns)
{
    const std::vector<Token> t = tokenize(statement);
    const int n = int(t.size());
    // Every select of the statement, the main one (the first outside parentheses: a WITH
    // clause's bodies are inside) apart.
    int main = -1;
    std::vector<std::vector<Item>> inner;
    for (int p = 0, depth = 0; p < n; ++p) {
        if (isPunct(t[std::size_t(p)], '('))
            ++depth;
        else if (isPunct(t[std::size_t(p)], ')'))
            --depth;
        else if (isWord(t[std::size_t(p)], "SELECT")) {
            if (depth == 0 && main < 0)
                main = p;
            else
                inner.push_back(selectItems(statement, t, p));
        }
    }
    QSet<QString> out;
    if (main < 0)
        return out;
    // A column a sub-select computes from decimals under an alias is a decimal column of the
    // selects around it.
    QSet<QString> decimals = decimalColumns;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& items : inner)
            for (const Item& item : items)
                if (item.aliased && !decimals.contains(item.name.toUpper()) && readsDecimal(item, t, decimals)) {
                    decimals.insert(item.name.toUpper());
                    grew = true;
                }
    }
    for (const Item& item : selectItems(statement, t, main))
        if (readsDecimal(item, t, decimals))
            out.insert(item.name.toUpper());
    return out;
}

}  // namespace orv::data::sql

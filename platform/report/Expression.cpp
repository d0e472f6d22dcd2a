/*
 * Compiles report expressions into a tree of nodes and evaluates that tree against an EvalContext,
 * which supplies current rows and named values. Parser descends one method per precedence level,
 * and eval walks the result, handing operators to evalBinary and functions to evalCall. Arithmetic
 * is done in Currency, and null mostly stands for zero or empty text. Nodes remember their last
 * lookups even though evaluation is const, so one tree must not be evaluated by two threads at
 * once.
 */
#include "platform/report/Expression.h"

#include "platform/data/Currency.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportError.h"

#include <QDate>
#include <QDateTime>

#include <atomic>
#include <vector>

namespace orv::report {

using orv::data::Currency;

// One tree node; kind decides which members count. Negate and Not have one entry in args, Binary
// has two, and Call has as many as were written.
struct Expression::Node {
    enum Kind { Literal, Field, Name, Negate, Not, Binary, Call } kind = Literal;
    QVariant literal;
    QString dataset, field, name;  // Field: dataset + field; Name / Call: name (upper case)
    QString op;
    std::vector<std::shared_ptr<Node>> args;
    // Field lookup cache: the index of `field` in the last source seen.
    mutable const ReportDataSource* cachedSource = nullptr;
    // -1 is also remembered when the source lacks the field. The source is recognised by its
    // address alone, so its field order must stay fixed while expressions read it.
    mutable int cachedIndex = -1;
    // Slot of the dataset or name in the last context seen.
    mutable quint64 cachedContext = 0;
    // Valid only while cachedContext equals the context's id. Field nodes keep a dataset slot here
    // and Name nodes a name slot; a node is never both.
    mutable int cachedSlot = -1;
};

namespace {

using NodePtr = std::shared_ptr<Expression::Node>;

// Bool counts as a number, so True compares equal to 1 and adds as 1.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return v.typeId() == qMetaTypeId<Currency>();
    }
}

// Never reports failure: null and text that does not parse both become zero. Callers that must
// tell null from zero test for it first.
Currency toCurrency(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    switch (v.typeId()) {
    case QMetaType::Double: case QMetaType::Float:
        return Currency::fromDouble(v.toDouble());
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return Currency::fromUnits(v.toLongLong());
    default:
        if (auto c = Currency::parse(v.toString()))
            return *c;
        return {};
    }
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar;
}

bool isDateLike(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// Text is accepted only as dd/MM/yyyy; anything else gives an invalid date, which the caller has
// to check. A date with time loses its time.
QDate toDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString(), QStringLiteral("dd/MM/yyyy"));
}

// Uses the format without a pattern, so a number joined to text reads as a memo would print it:
// 1.5 becomes "1,5".
QString toText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isText(v))
        return v.toString();
    return DisplayFormat().apply(v);
}

}  // namespace

// Only the sign of the result has meaning, since the text comparison may return values other than
// -1 and 1. Null equals zero beside a number and empty text otherwise. A number against text
// compares as text, so 10 sorts before '9'.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull(), bNull = !b.isValid() || b.isNull();
    if (isNumber(a) || isNumber(b)) {
        if ((isNumber(a) || aNull) && (isNumber(b) || bNull)) {
            const Currency x = toCurrency(a), y = toCurrency(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    if (isDateLike(a) && isDateLike(b)) {
        // A plain date converts to the start of its day, so it equals a date and time at midnight
        // and is less than any later time that day.
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(toText(a), toText(b));
}

namespace {

// From loosest to tightest the levels are or, and, not, comparison, + and -, * and /, unary minus,
// primary. Each method leaves m_pos just behind what it consumed.
class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    NodePtr parseAll()
    {
        NodePtr n = parseOr();
        skipSpace();
        // Without this check "a b" would compile as "a" and the rest would be silently dropped.
        if (m_pos < m_text.size())
            fail(QStringLiteral("ký tự thừa"));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("Biểu thức \"%1\" sai ở vị trí %2: %3")
                              .arg(m_text).arg(m_pos + 1).arg(what));
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool peekWord(const char* word)
    {
        skipSpace();
        const QString w = QString::fromLatin1(word);
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        // The word must end here, otherwise a name such as "order" would be read as the operator
        // "or".
        const int end = m_pos + w.size();
        return end >= m_text.size() || !(m_text[end].isLetterOrNumber() || m_text[end] == '_');
    }
    bool acceptWord(const char* word)
    {
        if (!peekWord(word))
            return false;
        m_pos += int(qstrlen(word));
        return true;
    }
    bool accept(const char* sym)
    {
        skipSpace();
        const QString s = QString::fromLatin1(sym);
        if (m_text.mid(m_pos, s.size()) != s)
            return false;
        m_pos += s.size();
        return true;
    }
    static NodePtr binary(const QString& op, NodePtr l, NodePtr r)
    {
        auto n = std::make_shared<Expression::Node>();
        n->kind = Expression::Node::Binary;
        n->op = op;
        n->args = {std::move(l), std::move(r)};
        return n;
    }
    NodePtr parseOr()
    {
        NodePtr l = parseAnd();
        while (acceptWord("or"))
            l = binary(QStringLiteral("or"), l, parseAnd());
        return l;
    }
    NodePtr parseAnd()
    {
        NodePtr l = parseNot();
        while (acceptWord("and"))
            l = binary(QStringLiteral("and"), l, parseNot());
        return l;
    }
    // Not binds looser than comparison, so "not a = b" means not (a = b).
    NodePtr parseNot()
    {
        if (acceptWord("not")) {
            auto n = std::make_shared<Expression::Node>();
            n->kind = Expression::Node::Not;
            n->args = {parseNot()};
            return n;
        }
        return parseCompare();
    }
    NodePtr parseCompare()
    {
        NodePtr l = parseAdd();
        // Two-character operators come first; otherwise "<=" would match "<" and leave "=" behind.
        // Only one comparison is taken, so "a < b < c" is rejected at the second "<".
        for (const char* op : {"<>", "<=", ">=", "=", "<", ">"})
            if (accept(op))
                return binary(QString::fromLatin1(op), l, parseAdd());
        return l;
    }
    // The loop groups to the left: 10 - 3 - 2 is (10 - 3) - 2 = 5. Recursing on the right side
    // would give 9.
    NodePtr parseAdd()
    {
        NodePtr l = parseMul();
        for (;;) {
            if (accept("+")) l = binary(QStringLiteral("+"), l, parseMul());
            else if (accept("-")) l = binary(QStringLiteral("-"), l, parseMul());
            else return l;
        }
    }
    NodePtr parseMul()
    {
        NodePtr l = parseUnary();
        for (;;) {
            if (accept("*")) l = binary(QStringLiteral("*"), l, parseUnary());
            else if (accept("/")) l = binary(QStringLiteral("/"), l, parseUnary());
            else return l;
        }
    }
    NodePtr parseUnary()
    {
        if (accept("-")) {
            auto n = std::make_shared<Expression::Node>();
            n->kind = Expression::Node::Negate;
            n->args = {parseUnary()};
            return n;
        }
        return parsePrimary();
    }
    // Double quotes allow names with spaces or other signs, and there is no escape for a quote
    // inside. A bare name may contain '#', but parsePrimary lets only a letter or underscore begin
    // one; a field after the dot has no such limit.
    QString parseIdent()
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
            const int end = m_text.indexOf('"', m_pos + 1);
            if (end < 0)
                fail(QStringLiteral("thiếu dấu \""));
            const QString id = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return id;
        }
        const int start = m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == '_'
                                         || m_text[m_pos] == '#'))
            ++m_pos;
        if (start == m_pos)
            fail(QStringLiteral("thiếu tên"));
        return m_text.mid(start, m_pos - start);
    }
    NodePtr parsePrimary()
    {
        skipSpace();
        if (m_pos >= m_text.size())
            fail(QStringLiteral("biểu thức chưa hết"));
        auto n = std::make_shared<Expression::Node>();
        const QChar c = m_text[m_pos];
        if (accept("(")) {
            NodePtr inner = parseOr();
            if (!accept(")"))
                fail(QStringLiteral("thiếu dấu )"));
            return inner;
        }
        if (c == '\'') {
            QString s;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("thiếu dấu '"));
                if (m_text[m_pos] == '\'') {
                    // A doubled quote stands for one quote, so 'it''s' yields it's.
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'') {
                        s += '\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text[m_pos++];
            }
            n->literal = s;
            return n;
        }
        if (c.isDigit()) {
            const int start = m_pos;
            // Takes digits and points loosely and leaves it to Currency::parse to judge the
            // result.
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == '.'))
                ++m_pos;
            const auto value = Currency::parse(m_text.mid(start, m_pos - start));
            if (!value)
                fail(QStringLiteral("số sai"));
            n->literal = QVariant::fromValue(*value);
            return n;
        }
        if (!(c.isLetter() || c == '_' || c == '"'))
            fail(QStringLiteral("ký tự không hợp lệ"));
        const QString id = parseIdent();
        if (accept(".")) {
            n->kind = Expression::Node::Field;
            n->dataset = id;
            n->field = parseIdent();
            return n;
        }
        if (accept("(")) {
            n->kind = Expression::Node::Call;
            n->name = id.toUpper();
            // Any number of arguments compiles, including none; evalCall checks the count when the
            // function runs.
            if (!accept(")")) {
                do {
                    n->args.push_back(parseOr());
                } while (accept(","));
                if (!accept(")"))
                    fail(QStringLiteral("thiếu dấu )"));
            }
            // Keep this list in step with evalCall, which treats a one-argument name it does not
            // recognise as DAY.
            static const QStringList known = {"YEAR", "MONTH", "DAY", "IIF", "UPPER", "TRIM",
                                              "ABS", "ROUND", "FORMAT"};
            if (!known.contains(n->name))
                fail(QStringLiteral("hàm %1 không có").arg(id));
            return n;
        }
        if (id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || id.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            n->literal = id.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            return n;
        }
        n->kind = Expression::Node::Name;
        n->name = id;
        return n;
    }

    QString m_text;
    int m_pos = 0;
};

QVariant eval(const Expression::Node& n, EvalContext& ctx);

QVariant evalCall(const Expression::Node& n, EvalContext& ctx)
{
    // Arguments are evaluated on request, and again at each request. IIF relies on this: the
    // branch not chosen never runs, so it cannot raise an error.
    auto arg = [&](size_t i) { return i < n.args.size() ? eval(*n.args[i], ctx) : QVariant(); };
    auto needArgs = [&](size_t count) {
        if (n.args.size() != count)
            throw ReportError(QStringLiteral("Hàm %1 cần %2 tham số").arg(n.name).arg(count));
    };
    if (n.name == QLatin1String("IIF")) {
        needArgs(3);
        return isTrue(arg(0)) ? arg(1) : arg(2);
    }
    if (n.name == QLatin1String("FORMAT")) {
        needArgs(2);
        return DisplayFormat(arg(1).toString()).apply(arg(0));
    }
    if (n.name == QLatin1String("ROUND")) {
        needArgs(2);
        const QVariant v = arg(0);
        if (!v.isValid() || v.isNull())
            return {};
        // The number of places is cut to its whole part and held within 0 to 4: ROUND(2.567, 2.9)
        // uses 29000 / 10000 = 2 places and gives 2.57.
        return QVariant::fromValue(toCurrency(v).rounded(std::clamp(int(toCurrency(arg(1)).scaled() / Currency::Scale), 0, 4)));
    }
    needArgs(1);
    const QVariant v = arg(0);
    if (n.name == QLatin1String("UPPER"))
        return toText(v).toUpper();
    if (n.name == QLatin1String("TRIM"))
        return toText(v).trimmed();
    if (n.name == QLatin1String("ABS")) {
        if (!v.isValid() || v.isNull())
            return {};
        const Currency c = toCurrency(v);
        return QVariant::fromValue(c < Currency() ? -c : c);
    }
    // YEAR, MONTH and DAY are what remains here. A value that is no date gives null rather than an
    // error.
    const QDate d = toDate(v);
    if (!d.isValid())
        return {};
    const int part = n.name == QLatin1String("YEAR") ? d.year() : n.name == QLatin1String("MONTH") ? d.month() : d.day();
    return QVariant::fromValue(Currency::fromUnits(part));
}

QVariant evalBinary(const Expression::Node& n, EvalContext& ctx)
{
    const QString& op = n.op;
    // C++ short-circuiting carries over: when the left side decides, the right side is not
    // evaluated.
    if (op == QLatin1String("and"))
        return isTrue(eval(*n.args[0], ctx)) && isTrue(eval(*n.args[1], ctx));
    if (op == QLatin1String("or"))
        return isTrue(eval(*n.args[0], ctx)) || isTrue(eval(*n.args[1], ctx));
    const QVariant a = eval(*n.args[0], ctx), b = eval(*n.args[1], ctx);
    if (op == QLatin1String("=")) return compareValues(a, b) == 0;
    if (op == QLatin1String("<>")) return compareValues(a, b) != 0;
    if (op == QLatin1String("<")) return compareValues(a, b) < 0;
    if (op == QLatin1String(">")) return compareValues(a, b) > 0;
    if (op == QLatin1String("<=")) return compareValues(a, b) <= 0;
    if (op == QLatin1String(">=")) return compareValues(a, b) >= 0;
    if (op == QLatin1String("+")) {
        // Text on either side wins over dates and numbers, so 'No ' + 5 is "No 5" and must be
        // tested before the date and decimal cases.
        if (isText(a) || isText(b))
            return QString(toText(a) + toText(b));
        // Adds whole days only: a date plus 1.5 moves one day, and a null adds none.
        if (isDateLike(a) && (isNumber(b) || b.isNull()))
            return toDate(a).addDays(toCurrency(b).scaled() / Currency::Scale);
    }
    // The result is positive when the left date is the later one, and times of day are ignored.
    if (op == QLatin1String("-") && isDateLike(a) && isDateLike(b))
        return QVariant::fromValue(Currency::fromUnits(toDate(b).daysTo(toDate(a))));
    const Currency x = toCurrency(a), y = toCurrency(b);
    if (op == QLatin1String("+")) return QVariant::fromValue(x + y);
    if (op == QLatin1String("-")) return QVariant::fromValue(x - y);
    if (op == QLatin1String("*")) return QVariant::fromValue(x * y);
    // Only division reaches this point. Dividing by zero gives null, which prints as empty text.
    if (y.isZero())
        return {};
    return QVariant::fromValue(x / y);
}

QVariant eval(const Expression::Node& n, EvalContext& ctx)
{
    switch (n.kind) {
    case Expression::Node::Literal:
        return n.literal;
    case Expression::Node::Field: {
        // The dataset name is looked up once per context; later rows reuse the slot.
        if (n.cachedContext != ctx.contextId()) {
            n.cachedSlot = ctx.datasetSlot(n.dataset);
            n.cachedContext = ctx.contextId();
        }
        int row = -1;
        const ReportDataSource* src = ctx.currentRow(n.cachedSlot, &row);
        if (!src)
            return {};
        // A slot may deliver a different source from one call to the next, so the field index is
        // checked against the source and not the context.
        if (src != n.cachedSource) {
            n.cachedIndex = src->fieldIndex(n.field);
            n.cachedSource = src;
        }
        if (n.cachedIndex < 0)
            throw ReportError(QStringLiteral("Tập dữ liệu %1 không có trường %2").arg(n.dataset, n.field));
        // A row outside the source, as with an empty dataset, reads as null, while an unknown
        // field is an error.
        if (row < 0 || row >= src->rowCount())
            return {};
        return src->value(row, n.cachedIndex);
    }
    case Expression::Node::Name:
        if (n.cachedContext != ctx.contextId()) {
            n.cachedSlot = ctx.nameSlot(n.name);
            n.cachedContext = ctx.contextId();
        }
        return ctx.nameValue(n.cachedSlot);
    case Expression::Node::Negate: {
        const QVariant v = eval(*n.args[0], ctx);
        // Null stays null here, unlike in a subtraction, where it counts as zero.
        if (!v.isValid() || v.isNull())
            return {};
        return QVariant::fromValue(-toCurrency(v));
    }
    case Expression::Node::Not:
        return !isTrue(eval(*n.args[0], ctx));
    case Expression::Node::Binary:
        return evalBinary(n, ctx);
    case Expression::Node::Call:
        return evalCall(n, ctx);
    }
    return {};
}

bool mentions(const Expression::Node& n, const QString& name)
{
    // Matches free names only; a dataset field that happens to have this name does not count.
    if (n.kind == Expression::Node::Name && n.name.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    for (const auto& a : n.args)
        if (mentions(*a, name))
            return true;
    return false;
}

}  // namespace

EvalContext::EvalContext()
{
    // Ids start at 1 because 0 marks a node that has seen no context. A fresh id, unlike an
    // address, keeps a new context from matching slots cached for a destroyed one.
    static std::atomic<quint64> next{1};
    m_id = next++;
}

Expression::Expression() = default;

// Syntax errors and unknown functions throw here; missing fields and wrong argument counts throw
// only on evaluation. Blank text compiles to an expression without a root, which evaluates to
// null.
Expression Expression::compile(const QString& text)
{
    Expression e;
    e.m_text = text;
    if (!text.trimmed().isEmpty())
        e.m_root = Parser(text).parseAll();
    return e;
}

QVariant Expression::evaluate(EvalContext& context) const
{
    return m_root ? eval(*m_root, context) : QVariant();
}

bool Expression::usesTotalPages() const
{
    return m_root && mentions(*m_root, QStringLiteral("TotalPages"));
}

// Text is true when it is not empty, so even 'False' or '0' given as text is true. Values of other
// kinds, such as dates, are true.
bool isTrue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return !toCurrency(value).isZero();
    if (isText(value))
        return !value.toString().isEmpty();
    return true;
}

// An empty result means "not a number", which toCurrency alone could not tell from zero. Text is
// refused even when it looks numeric; the number 1.5 gives 15000.
std::optional<Currency::Wide> toScaled(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (!isNumber(value))
        return std::nullopt;
    return toCurrency(value).wideScaled();
}

}  // namespace orv::report

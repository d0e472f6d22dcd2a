/*
 * Keeps the named parameters of a statement and finds their placeholders in its text. Both
 * parameterNames() and toPositional() rely on scan(), which reports each :name outside literals,
 * quoted identifiers and comments, so they agree on what a parameter is and on the order.
 * rebuildFrom() turns the names into Param objects, and names are matched without case throughout.
 */
#include "platform/data/Params.h"

#include "platform/data/DataError.h"

#include <functional>

namespace orv::data {

void Param::setValue(const QVariant& v)
{
    m_value = v;
    // The type is inferred only while it is Unknown: an untyped parameter given 5 becomes Integer
    // and stays so when a text is set later. The typed setters, such as setAsString(), replace the
    // type each time.
    if (m_dataType != FieldType::Unknown || !v.isValid())
        return;
    if (v.metaType() == QMetaType::fromType<Currency>()) { m_dataType = FieldType::Currency; return; }
    switch (v.metaType().id()) {
    case QMetaType::QString: m_dataType = FieldType::String; break;
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: m_dataType = FieldType::Integer; break;
    case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: m_dataType = FieldType::LargeInt; break;
    case QMetaType::Double: case QMetaType::Float: m_dataType = FieldType::Float; break;
    case QMetaType::Bool: m_dataType = FieldType::Boolean; break;
    case QMetaType::QDate: m_dataType = FieldType::Date; break;
    case QMetaType::QTime: m_dataType = FieldType::Time; break;
    case QMetaType::QDateTime: m_dataType = FieldType::DateTime; break;
    case QMetaType::QByteArray: m_dataType = FieldType::Blob; break;
    default: break;
    }
}

Param* Params::find(const QString& name)
{
    // The pointer leads into m_items and must not be kept across add(), clear() or rebuildFrom(),
    // which can move or drop the items.
    for (Param& p : m_items)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const
{
    return const_cast<Params*>(this)->find(name);
}

Param& Params::param(const QString& name)
{
    if (Param* p = find(name)) return *p;
    throw DataError(QStringLiteral("Parameter '%1' not found").arg(name));
}

const Param& Params::param(const QString& name) const
{
    return const_cast<Params*>(this)->param(name);
}

Param& Params::add(const QString& name, ParamType type)
{
    if (Param* p = find(name)) return *p;
    m_items.append(Param(name, type));
    return m_items.last();
}

QStringList Params::names() const
{
    QStringList out;
    for (const Param& p : m_items) out << p.name();
    return out;
}

void Params::rebuildFrom(const QString& text)
{
    QVector<Param> fresh;
    for (const QString& name : sql::parameterNames(text)) {
        // find() still searches the old list, since m_items is replaced only after the loop. The
        // name takes the spelling of the new text.
        if (const Param* old = find(name)) {
            Param kept = *old;
            fresh.append(Param(name, kept.paramType()));
            fresh.last().setDataType(kept.dataType());
            fresh.last().setValue(kept.value());
        } else {
            fresh.append(Param(name));
        }
    }
    m_items = fresh;
}

void Params::assignValues(const Params& other)
{
    for (const Param& src : other.m_items)
        if (Param* p = find(src.name())) {
            p->setParamType(src.paramType());
            // Set before the value, so that setValue() finds a known type and does not infer one.
            p->setDataType(src.dataType());
            p->setValue(src.value());
        }
}

namespace sql {
namespace {

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

/// Calls `onParam(start, length, name)` for every `:name` outside literals and comments.
void scan(const QString& s, const std::function<void(int, int, const QString&)>& onParam)
{
    // i is the first character not yet classified, and every branch moves it forward. An
    // unterminated literal or block comment runs to the end of the text, so nothing after its
    // start is reported.
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\'') {
            // The E must stand alone: in E'a\'b' the backslash hides the quote, while in type'..'
            // the e ends a word and a backslash is plain text.
            const bool escapes = i > 0 && (s[i - 1] == u'E' || s[i - 1] == u'e') &&
                                 (i < 2 || !isIdentChar(s[i - 2]));
            ++i;
            while (i < n) {
                if (escapes && s[i] == u'\\') { i += 2; continue; }
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') { i += 2; continue; }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') { i += 2; continue; }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') { ++depth; i += 2; }
                else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') { --depth; i += 2; }
                else ++i;
            }
        } else if (c == u'$' && (i == 0 || !isIdentChar(s[i - 1]))) {
            // Dollar quoting: $$...$$ or $tag$...$tag$ (a positional $1 is no quote).
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_')) ++j;
            const bool tagOk = j < n && s[j] == u'$' && (j == i + 1 || !s[i + 1].isDigit());
            if (!tagOk) { ++i; continue; }
            const QString tag = s.mid(i, j - i + 1);
            const int end = s.indexOf(tag, j + 1);
            i = end < 0 ? n : end + tag.size();
        } else if (c == u':') {
            // Both characters are skipped, or the second colon in x::int would start a parameter
            // named int.
            if (i + 1 < n && (s[i + 1] == u':' || s[i + 1] == u'=')) { i += 2; continue; }
            int j = i + 1;
            // A digit after the colon begins no name, so the slice a[1:2] yields nothing.
            if (j < n && (s[j].isLetter() || s[j] == u'_')) {
                while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_')) ++j;
                onParam(i, j - i, s.mid(i + 1, j - i - 1));
            }
            i = j;
        } else {
            ++i;
        }
    }
}

}  // namespace

QStringList parameterNames(const QString& text)
{
    QStringList names;
    scan(text, [&](int, int, const QString& name) {
        if (!names.contains(name, Qt::CaseInsensitive)) names << name;
    });
    return names;
}

PositionalSql toPositional(const QString& text)
{
    PositionalSql out;
    int copied = 0;
    scan(text, [&](int start, int length, const QString& name) {
        // For a=:x, b=:Y, c=:X the names become x and Y, k is 0, 1 and 0, and the text becomes
        // a=$1, b=$2, c=$1.
        int k = -1;
        for (int i = 0; i < out.names.size(); ++i)
            if (out.names[i].compare(name, Qt::CaseInsensitive) == 0) { k = i; break; }
        if (k < 0) { out.names << name; k = int(out.names.size()) - 1; }
        out.text += QStringView(text).mid(copied, start - copied);
        out.text += u'$' + QString::number(k + 1);
        copied = start + length;
    });
    // copied is the end of the last placeholder, so this adds the tail, or the whole text when
    // there was no placeholder.
    out.text += QStringView(text).mid(copied);
    return out;
}

}  // namespace sql
}  // namespace orv::data

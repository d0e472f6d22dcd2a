#include "core/server/QueryParams.h"

#include "platform/data/Currency.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/WireValue.h"

#include <QDate>
#include <QDateTime>

using orv::data::FieldType;
using orv::mw::MwError;

namespace orv::server {
namespace {

[[noreturn]] void missingParam(const QString& name)
{
    throw MwError(orv::mw::Failed, QStringLiteral("Parameter %1 not found").arg(name));
}

[[noreturn]] void badValue(const QString& name, const QString& text, const char* kind)
{
    throw MwError(orv::mw::Failed, QStringLiteral("'%1' is not a valid %2 value for parameter %3")
                                       .arg(text, QLatin1String(kind), name));
}

bool takesKind(int kind) { return kind == ParamUnknown || kind == ParamInput || kind == ParamInputOutput; }

int toIntStrict(const QVariant& v, bool& ok)
{
    ok = false;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toInt(&ok);
    return v.toInt(&ok);
}

// Splits the text block at ";" outside double quotes; a quoted entry loses its quotes and
// a doubled quote inside it stands for one.
QStringList splitEntries(const QString& block)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < block.size(); ++i) {
        const QChar c = block[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < block.size() && block[i + 1] == QLatin1Char('"')) {
                    current += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            entries.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    entries.append(current);
    return entries;
}

QDateTime parseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    static const char* formats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                                    "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                    "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "HH:mm:ss", "HH:mm"};
    for (const char* f : formats) {
        const QString format = QLatin1String(f);
        if (format.startsWith(QLatin1String("HH"))) {
            const QTime time = QTime::fromString(t, format);
            if (time.isValid())
                return QDateTime(QDate(1899, 12, 30), time);
            continue;
        }
        const QDateTime dt = QDateTime::fromString(t, format);
        if (dt.isValid())
            return dt;
    }
    return {};
}

}  // namespace

QueryParams::QueryParams(const QStringList& names)
{
    m_items.reserve(names.size());
    for (const QString& n : names)
        m_items.append(QueryParam{n, ParamUnknown, orv::data::FieldType::Unknown, QVariant()});
}

QueryParam* QueryParams::find(const QString& name)
{
    for (auto& p : m_items)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void QueryParams::clearValues()
{
    for (auto& p : m_items)
        p.value = QVariant();
}

void ParseParamArray(QueryParams& params, const QVariant& block)
{
    params.clearValues();
    if (!orv::mw::isArray(block))
        return;
    const QVariantList list = block.toList();
    bool ok = false;
    if (list.isEmpty() || toIntStrict(list[0], ok) != 1 || !ok)
        return;
    for (qsizetype k = 1; k < list.size(); ++k) {
        if (!orv::mw::isArray(list[k]) || list[k].toList().size() < 4)
            throw MwError(orv::mw::BadRequest, QStringLiteral("Parameter entry %1 is not [name, type, data type, value]").arg(k));
        const QVariantList entry = list[k].toList();
        const QString name = entry[0].toString();
        bool okKind = false, okType = false;
        const int kind = toIntStrict(entry[1], okKind);
        const int dtype = toIntStrict(entry[2], okType);
        if (!okKind || !okType)
            throw MwError(orv::mw::BadRequest, QStringLiteral("Parameter %1 has no valid type numbers").arg(name));
        if (!takesKind(kind))
            continue;
        QueryParam* p = params.find(name);
        if (!p)
            missingParam(name);
        if (p->dataType == FieldType::Unknown)
            p->dataType = orv::data::isKnownFieldType(dtype) ? FieldType(dtype) : FieldType::Unknown;
        if (p->kind == ParamUnknown)
            p->kind = kind;
        p->value = entry[3];
    }
}

QVariant convertParamText(const QString& name, FieldType type, const QString& text)
{
    bool ok = false;
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Guid:
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Memo:
    case FieldType::Graphic:
    case FieldType::FmtMemo:
    case FieldType::WideString:
    case FieldType::FixedWideChar:
        return text;
    case FieldType::SmallInt:
    case FieldType::ShortInt: {
        const short v = text.trimmed().toShort(&ok);
        if (!ok) badValue(name, text, "16-bit integer");
        return int(v);
    }
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const int v = text.trimmed().toInt(&ok);
        if (!ok) badValue(name, text, "integer");
        return v;
    }
    case FieldType::Word: {
        const ushort v = text.trimmed().toUShort(&ok);
        if (!ok) badValue(name, text, "16-bit unsigned integer");
        return int(v);
    }
    case FieldType::Boolean: {
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("t")) return true;
        if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("f")) return false;
        badValue(name, text, "Boolean");
    }
    case FieldType::Float: {
        QString t = text.trimmed();
        if (!t.contains(QLatin1Char('.')))
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        const double v = t.toDouble(&ok);
        if (!ok) badValue(name, text, "floating point");
        return v;
    }
    case FieldType::Currency:
    case FieldType::Bcd:
    case FieldType::FmtBcd: {
        const auto c = orv::data::Currency::parse(text.trimmed());
        if (!c) badValue(name, text, "decimal");
        return QVariant::fromValue(*c);
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QDateTime dt = parseDateTime(text);
        if (!dt.isValid()) badValue(name, text, "date and time");
        return dt;
    }
    case FieldType::LargeInt: {
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (!ok) badValue(name, text, "64-bit integer");
        return v;
    }
    case FieldType::Unknown:
        throw MwError(ErrUnknownParamType, QStringLiteral("Unknown field type for parameter ") + name);
    }
    throw MwError(ErrUnsupportedParamType, QStringLiteral("Unsupported parameter datatype for parameter ") + name);
}

void ParseParamString(QueryParams& params, const QString& block)
{
    for (const QString& entry : splitEntries(block)) {
        if (entry.isEmpty())
            continue;
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString namePart = eq < 0 ? entry : entry.left(eq);
        const QStringList pieces = namePart.split(QLatin1Char(','));
        const QString name = pieces.value(0).trimmed();
        bool ok = true;
        const int kind = pieces.size() > 1 ? pieces[1].trimmed().toInt(&ok) : 0;
        if (!ok)
            throw MwError(orv::mw::BadRequest, QStringLiteral("Invalid parameter type in entry for %1").arg(name));
        const int dtype = pieces.size() > 2 ? pieces[2].trimmed().toInt(&ok) : 0;
        if (!ok)
            throw MwError(orv::mw::BadRequest, QStringLiteral("Invalid data type in entry for %1").arg(name));
        if (!takesKind(kind))
            continue;
        QueryParam* p = params.find(name);
        if (!p)
            missingParam(name);
        if (p->dataType == FieldType::Unknown)
            p->dataType = FieldType(dtype);
        if (p->kind == ParamUnknown)
            p->kind = kind;
        if (eq < 0) {
            p->value = QVariant();
            continue;
        }
        const int ordinal = int(p->dataType);
        if (ordinal != 0 && !orv::data::isKnownFieldType(ordinal))
            throw MwError(ErrUnsupportedParamType, QStringLiteral("Unsupported parameter datatype for parameter ") + name);
        p->value = convertParamText(name, p->dataType, entry.mid(eq + 1));
    }
}

}  // namespace orv::server

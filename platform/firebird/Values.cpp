/*
 * Converts between QVariant and the raw message buffers of the Firebird API, in both directions.
 * For output, one function describes a column and another decodes its value from a fetched row,
 * using the offsets the metadata gives. For input, a message is built in two passes: the first
 * chooses a type for each parameter and has the engine compute the layout, the second writes null
 * flags and values at the resulting offsets. BLOB contents travel separately through the
 * attachment and transaction, and the message holds only their ids. Engine errors are raised as
 * FbError.
 */
#include "platform/firebird/Values_p.h"

#include "platform/data/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>

using orv::data::Currency;
using orv::data::FieldType;

namespace orv::fb::detail {
namespace {

constexpr unsigned CharsetNone = 0;
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUnicodeFss = 3;
constexpr unsigned CharsetUtf8 = 4;

// The most bytes one character can take in the character set. Field lengths arrive in bytes, so
// this is the divisor that gives the size in characters.
int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case CharsetUtf8: return 4;
    case CharsetUnicodeFss: return 3;
    default: return 1;
    }
}

bool isBinaryText(unsigned charset)
{
    return charset == CharsetOctets;
}

// Callers pass a non-negative `n`; 10^18 is the largest power that fits the result.
std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

/// A scaled integer (value * 10^scale) as Currency (scale 10^-4), rounded half away from
/// zero when the column holds more decimals.
Currency currencyOf(std::int64_t value, int scale)
{
    // The power of ten between the column's scale and four decimals. With scale -2, 12345 (123.45)
    // has shift 2 and becomes 1234500.
    const int shift = 4 + scale;
    if (shift >= 0) {
        const std::int64_t factor = pow10(shift);
        std::int64_t scaled = 0;
        // Large values with fewer than four decimals can leave the 64-bit range when multiplied,
        // so the overflow is caught and reported instead of wrapping.
        if (__builtin_mul_overflow(value, factor, &scaled))
            throw FbError(QStringLiteral("Numeric value %1E%2 is out of range").arg(value).arg(scale));
        return Currency::fromScaled(scaled);
    }
    const std::int64_t divisor = pow10(-shift);
    std::int64_t q = value / divisor;
    const std::int64_t r = value % divisor;
    // Division truncates toward zero and the remainder takes the sign of the value, hence the
    // absolute value here and the signed step below. With scale -6, 1234550 gives q 12345 and r 50
    // against divisor 100, so the result is 12346; the negative value gives -12346.
    if (2 * (r < 0 ? -r : r) >= divisor)
        q += value < 0 ? -1 : 1;
    return Currency::fromScaled(q);
}

// CHAR values come padded with blanks to their declared length. Blanks that were stored on purpose
// at the end cannot be told from padding and go too; an all-blank value becomes empty.
QString trimRightBlanks(QString s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}

QByteArray readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id)
{
    Status st;
    Firebird::IBlob* blob = att->openBlob(&st, tra, &id, 0, nullptr);
    st.check();
    QByteArray out;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        // A segment longer than the chunk is delivered over several calls. Each partial result is
        // appended like a whole one, so segment boundaries do not show in the returned bytes.
        const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (rc == Firebird::IStatus::RESULT_NO_DATA)
            break;
        if (st.failed()) {
            const QString text = st.text();
            blob->release();
            throw FbError(text);
        }
        out.append(chunk, int(got));
    }
    blob->close(&st);
    st.check();
    return out;
}

// Stores the bytes as a new BLOB and returns its id. The id has to be used by a statement in the
// same transaction. Empty input writes no segment and yields an empty BLOB, which is not NULL.
ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, const QByteArray& bytes)
{
    Status st;
    ISC_QUAD id{};
    Firebird::IBlob* blob = att->createBlob(&st, tra, &id, 0, nullptr);
    st.check();
    constexpr int Segment = 32768;
    // Goes out in pieces of at most 32768 bytes: 70000 bytes become 32768, 32768 and 4464.
    for (int at = 0; at < bytes.size(); at += Segment) {
        blob->putSegment(&st, unsigned(qMin(Segment, int(bytes.size()) - at)), bytes.constData() + at);
        if (st.failed()) {
            // The text is copied first because cancel() below reuses the same status object.
            const QString text = st.text();
            blob->cancel(&st);
            throw FbError(text);
        }
    }
    blob->close(&st);
    st.check();
    return id;
}

ISC_TIME encodeTime(const QTime& t)
{
    // The engine counts fractions of a second in units of 1/10000, so 250 ms is passed as 2500.
    return util()->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec()) * 10);
}

ISC_DATE encodeDate(const QDate& d)
{
    return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

QDate decodeDate(ISC_DATE v)
{
    unsigned y = 0, m = 0, d = 0;
    util()->decodeDate(v, &y, &m, &d);
    return QDate(int(y), int(m), int(d));
}

QTime decodeTime(ISC_TIME v)
{
    unsigned h = 0, m = 0, s = 0, f = 0;
    util()->decodeTime(v, &h, &m, &s, &f);
    // QTime holds milliseconds, so the last digit of the engine's fraction is cut off: 2509
    // becomes 250 ms.
    return QTime(int(h), int(m), int(s), int(f / 10));
}

// Copies the bytes instead of casting the pointer, which keeps the read valid whatever the
// alignment of `p`.
template <typename T>
T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The number of bytes written is the size of T. Where the argument is a plain literal or a wider
// type, T must be named: `store(p, -1)` would write an int over whatever follows a two-byte null
// flag.
template <typename T>
void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

/// A parameter of a fixed-size type; the declared length belongs to the declared type.
void setFixedType(Firebird::IMetadataBuilder* builder, Status& st, unsigned i, unsigned type, std::size_t length)
{
    // The low bit of a type code marks it as nullable; readers of the type mask it off with `&
    // ~1u`.
    builder->setType(&st, i, type | 1);
    builder->setLength(&st, i, unsigned(length));
}

bool isCurrency(const QVariant& v)
{
    return v.typeId() == qMetaTypeId<Currency>();
}

}  // namespace

orv::data::FieldDef fieldDefOf(Firebird::IMessageMetadata* meta, unsigned i)
{
    Status st;
    orv::data::FieldDef def;
    // The alias is the name the query gives the column. When it is blank, the underlying column
    // name is used, and the result may still be empty if there is none.
    def.name = QString::fromUtf8(meta->getAlias(&st, i)).trimmed();
    if (def.name.isEmpty())
        def.name = QString::fromUtf8(meta->getField(&st, i)).trimmed();
    def.originTable = QString::fromUtf8(meta->getRelation(&st, i)).trimmed();
    def.originColumn = QString::fromUtf8(meta->getField(&st, i)).trimmed();
    def.required = !meta->isNullable(&st, i);
    const unsigned type = meta->getType(&st, i) & ~1u;
    const int scale = meta->getScale(&st, i);
    const unsigned length = meta->getLength(&st, i);
    const unsigned charset = meta->getCharSet(&st, i);
    st.check();
    switch (type) {
    case SQL_TEXT:
        def.type = isBinaryText(charset) ? FieldType::Bytes : FieldType::FixedWideChar;
        // A UTF8 VARCHAR(20) or CHAR(20) reports 80 bytes, which gives size 20. Binary columns
        // divide by 1 and keep their byte count.
        def.size = int(length) / bytesPerChar(charset);
        break;
    case SQL_VARYING:
        def.type = isBinaryText(charset) ? FieldType::VarBytes : FieldType::WideString;
        def.size = int(length) / bytesPerChar(charset);
        break;
    // NUMERIC and DECIMAL columns arrive as integers with a negative scale; scale 0 means a true
    // integer. readValue makes the same split, so the two must change together.
    case SQL_SHORT: def.type = scale < 0 ? FieldType::Bcd : FieldType::SmallInt; break;
    case SQL_LONG: def.type = scale < 0 ? FieldType::Bcd : FieldType::Integer; break;
    case SQL_INT64: def.type = scale < 0 ? FieldType::Bcd : FieldType::LargeInt; break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: def.type = FieldType::Float; break;
    case SQL_TYPE_DATE: def.type = FieldType::Date; break;
    case SQL_TYPE_TIME: def.type = FieldType::Time; break;
    case SQL_TIMESTAMP: def.type = FieldType::DateTime; break;
    case SQL_BOOLEAN: def.type = FieldType::Boolean; break;
    // Subtype 1 is text; every other subtype is treated as binary, as in readValue.
    case SQL_BLOB: def.type = meta->getSubType(&st, i) == 1 ? FieldType::Memo : FieldType::Blob; break;
    // An unlisted type can still be described, but readValue throws on its first value that is not
    // NULL.
    default: def.type = FieldType::Unknown; break;
    }
    st.check();
    return def;
}

QVariant readValue(Firebird::IAttachment* att, Firebird::ITransaction* tra,
                   Firebird::IMessageMetadata* meta, unsigned i, const unsigned char* row)
{
    Status st;
    const unsigned type = meta->getType(&st, i) & ~1u;
    const unsigned offset = meta->getOffset(&st, i);
    const unsigned nullOffset = meta->getNullOffset(&st, i);
    const int scale = meta->getScale(&st, i);
    const unsigned length = meta->getLength(&st, i);
    const unsigned charset = meta->getCharSet(&st, i);
    const int subType = meta->getSubType(&st, i);
    st.check();
    // The null flag is tested before the type, because the data bytes of a NULL field carry no
    // meaning. NULL becomes an invalid QVariant.
    if (load<short>(row + nullOffset) != 0)
        return {};
    const unsigned char* p = row + offset;
    switch (type) {
    case SQL_TEXT: {
        const char* text = reinterpret_cast<const char*>(p);
        if (isBinaryText(charset))
            return QByteArray(text, int(length));
        // `length` counts the whole padded field in bytes, so the padding is decoded with the text
        // and then removed.
        return trimRightBlanks(QString::fromUtf8(text, int(length)));
    }
    case SQL_VARYING: {
        // A VARCHAR starts with a two-byte length, followed by that many bytes of text. Trailing
        // blanks are real data here and stay.
        const int n = load<unsigned short>(p);
        const char* text = reinterpret_cast<const char*>(p + 2);
        if (isBinaryText(charset))
            return QByteArray(text, n);
        return QString::fromUtf8(text, n);
    }
    case SQL_SHORT: {
        const auto v = load<qint16>(p);
        // Scaled values become Currency, so decimals past the fourth are rounded away. Unscaled
        // small and 32-bit integers both come back as int.
        return scale < 0 ? QVariant::fromValue(currencyOf(v, scale)) : QVariant(int(v));
    }
    case SQL_LONG: {
        const auto v = load<qint32>(p);
        return scale < 0 ? QVariant::fromValue(currencyOf(v, scale)) : QVariant(int(v));
    }
    case SQL_INT64: {
        const auto v = load<qint64>(p);
        return scale < 0 ? QVariant::fromValue(currencyOf(v, scale)) : QVariant::fromValue<qint64>(v);
    }
    case SQL_FLOAT: return double(load<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return load<double>(p);
    case SQL_TYPE_DATE: return decodeDate(load<ISC_DATE>(p));
    case SQL_TYPE_TIME: return decodeTime(load<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return load<FB_BOOLEAN>(p) != FB_FALSE;
    case SQL_BLOB: {
        // The row holds only the BLOB's id; the contents are fetched now, while the transaction
        // that read the row is at hand.
        const QByteArray bytes = readBlob(att, tra, load<ISC_QUAD>(p));
        return subType == 1 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
    }
    default:
        throw FbError(QStringLiteral("Unsupported column type %1").arg(type));
    }
}

InputMessage::~InputMessage()
{
    if (m_meta)
        m_meta->release();
}

// getInputMetadata() hands over a reference that this method owns, so it is released both after
// success and when fill() throws. The message keeps its own metadata, built in fill().
void InputMessage::fillFor(Firebird::IStatement* statement, Firebird::IAttachment* att, Firebird::ITransaction* tra,
                           const QVariantList& values)
{
    Status st;
    Firebird::IMessageMetadata* declared = statement->getInputMetadata(&st);
    st.check();
    try {
        fill(att, tra, declared, values);
    } catch (...) {
        declared->release();
        throw;
    }
    declared->release();
}

void InputMessage::fill(Firebird::IAttachment* att, Firebird::ITransaction* tra,
                        Firebird::IMessageMetadata* declared, const QVariantList& values)
{
    Status st;
    const unsigned count = declared->getCount(&st);
    st.check();
    if (count != unsigned(values.size()))
        throw FbError(QStringLiteral("The statement takes %1 parameters, %2 were given").arg(count).arg(values.size()));
    // Lets one object be filled again. The pointer is cleared at once so that a throw further down
    // cannot make the destructor release it a second time.
    if (m_meta) {
        m_meta->release();
        m_meta = nullptr;
    }
    // The builder starts from the declared layout, so whatever is not overridden for a parameter
    // keeps its declared setting.
    Firebird::IMetadataBuilder* builder = declared->getBuilder(&st);
    st.check();
    // Text values go as UTF-8 bytes of their own length; BLOB parameters keep their type.
    std::vector<QByteArray> texts(count);
    try {
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = values.at(int(i));
            const unsigned declaredType = declared->getType(&st, i) & ~1u;
            st.check();
            // NULL has no value to take a type from and keeps the declared one. A parameter
            // declared as SQL_NULL, as in `? IS NULL`, has no data type of its own and is sent as
            // a one-byte VARCHAR.
            if (!v.isValid() || v.isNull()) {
                builder->setType(&st, i, declaredType == SQL_NULL ? SQL_VARYING | 1 : declaredType | 1);
                if (declaredType == SQL_NULL)
                    builder->setLength(&st, i, 1);
                st.check();
                continue;
            }
            // Comes before the choice by value type: text or bytes meant for a BLOB are written as
            // a BLOB and are not bound by the VARCHAR limit.
            if (declaredType == SQL_BLOB) {
                setFixedType(builder, st, i, SQL_BLOB, sizeof(ISC_QUAD));
                st.check();
                continue;
            }
            // Currency is a registered custom type, so it is tested before the switch; there it
            // would fall to the default case and be sent as text.
            if (isCurrency(v)) {
                setFixedType(builder, st, i, SQL_INT64, sizeof(qint64));
                builder->setScale(&st, i, -4);
            } else {
                switch (v.typeId()) {
                case QMetaType::Bool: setFixedType(builder, st, i, SQL_BOOLEAN, sizeof(FB_BOOLEAN)); break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                    setFixedType(builder, st, i, SQL_INT64, sizeof(qint64));
                    // Clears the scale inherited from the declared parameter. With NUMERIC(9,2)
                    // declared, the integer 5 would otherwise be taken as 0.05.
                    builder->setScale(&st, i, 0);
                    break;
                case QMetaType::Double:
                case QMetaType::Float: setFixedType(builder, st, i, SQL_DOUBLE, sizeof(double)); break;
                case QMetaType::QDate: setFixedType(builder, st, i, SQL_TYPE_DATE, sizeof(ISC_DATE)); break;
                case QMetaType::QTime: setFixedType(builder, st, i, SQL_TYPE_TIME, sizeof(ISC_TIME)); break;
                case QMetaType::QDateTime: setFixedType(builder, st, i, SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)); break;
                case QMetaType::QByteArray:
                    texts[i] = v.toByteArray();
                    builder->setType(&st, i, SQL_VARYING | 1);
                    builder->setCharSet(&st, i, CharsetOctets);
                    // An empty value still gets a declared length of 1; its real length, 0, goes
                    // into the prefix in the second pass.
                    builder->setLength(&st, i, unsigned(qMax<qsizetype>(1, texts[i].size())));
                    break;
                default:
                    texts[i] = v.toString().toUtf8();
                    builder->setType(&st, i, SQL_VARYING | 1);
                    builder->setCharSet(&st, i, CharsetUtf8);
                    builder->setLength(&st, i, unsigned(qMax<qsizetype>(1, texts[i].size())));
                    break;
                }
            }
            st.check();
        }
        // Offsets exist only once every parameter has its final type and length, which is why the
        // values are written in a separate pass.
        m_meta = builder->getMetadata(&st);
        st.check();
    } catch (...) {
        builder->release();
        throw;
    }
    builder->release();

    const unsigned size = m_meta->getMessageLength(&st);
    st.check();
    m_buffer.assign(size, 0);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = values.at(int(i));
        const unsigned offset = m_meta->getOffset(&st, i);
        const unsigned nullOffset = m_meta->getNullOffset(&st, i);
        // Read back from the new layout, not from the declared one, so the switch below sees the
        // types chosen in the first pass.
        const unsigned type = m_meta->getType(&st, i) & ~1u;
        st.check();
        unsigned char* p = m_buffer.data() + offset;
        if (!v.isValid() || v.isNull()) {
            // NULL parameters stop here, so a declared type the switch does not know is accepted
            // as long as its value is NULL.
            store<short>(m_buffer.data() + nullOffset, -1);
            continue;
        }
        store<short>(m_buffer.data() + nullOffset, 0);
        switch (type) {
        case SQL_BLOB: {
            // Byte arrays are stored as they are; any other value goes in as the UTF-8 of its text
            // form.
            const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            store(p, writeBlob(att, tra, bytes));
            break;
        }
        case SQL_INT64:
            // Currency passes its integer of ten-thousandths, matching scale -4: 12.5 is stored as
            // 125000.
            store<qint64>(p, isCurrency(v) ? v.value<Currency>().scaled() : v.toLongLong());
            break;
        case SQL_BOOLEAN: store<FB_BOOLEAN>(p, v.toBool() ? FB_TRUE : FB_FALSE); break;
        case SQL_DOUBLE: store<double>(p, v.toDouble()); break;
        case SQL_TYPE_DATE: store(p, encodeDate(v.toDate())); break;
        case SQL_TYPE_TIME: store(p, encodeTime(v.toTime())); break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
            store(p, ts);
            break;
        }
        case SQL_VARYING: {
            const QByteArray& bytes = texts[i];
            // Checked before the copy, since the length prefix has only 16 bits and the engine's
            // VARCHAR ends at 32765 bytes. The limit counts UTF-8 bytes, not characters.
            if (bytes.size() > 32765)
                throw FbError(QStringLiteral("Parameter %1 holds %2 bytes; a text parameter takes at most 32765").arg(i + 1).arg(bytes.size()));
            store<unsigned short>(p, static_cast<unsigned short>(bytes.size()));
            std::memcpy(p + 2, bytes.constData(), std::size_t(bytes.size()));
            break;
        }
        default:
            throw FbError(QStringLiteral("Unsupported parameter type %1").arg(type));
        }
    }
}

}  // namespace orv::fb::detail

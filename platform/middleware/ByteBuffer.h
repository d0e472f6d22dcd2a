#pragma once

#include "platform/middleware/ElementBudget.h"
#include "platform/middleware/MwError.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <limits>

namespace orv::mw {

/// Appends little-endian integers, varints and length-prefixed text to a byte array.
class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : m_out(out) {}

    void u8(std::uint8_t v) { m_out.append(char(v)); }
    void u32(std::uint32_t v)
    {
        char b[4];
        for (int i = 0; i < 4; ++i) b[i] = char(v >> (8 * i));
        m_out.append(b, 4);
    }
    void u64(std::uint64_t v)
    {
        char b[8];
        for (int i = 0; i < 8; ++i) b[i] = char(v >> (8 * i));
        m_out.append(b, 8);
    }
    void varint(std::uint64_t v)
    {
        char b[10];
        int n = 0;
        while (v >= 0x80) { b[n++] = char(v | 0x80); v >>= 7; }
        b[n++] = char(v);
        m_out.append(b, n);
    }
    void svarint(std::int64_t v) { varint((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    void f64(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        u64(bits);
    }
    void bytes(const char* data, qsizetype n)
    {
        varint(std::uint64_t(n));
        m_out.append(data, n);
    }
    void bytes(const QByteArray& b) { bytes(b.constData(), b.size()); }
    void text(const QString& s) { bytes(s.toUtf8()); }

private:
    QByteArray& m_out;
};

/// Reads what ByteWriter wrote; every read past the end throws WireFormatError.
class ByteReader {
public:
    ByteReader(const char* data, qsizetype size) : m_p(data), m_end(data + size) {}
    explicit ByteReader(const QByteArray& b) : ByteReader(b.constData(), b.size()) {}

    bool atEnd() const { return m_p == m_end; }
    qsizetype remaining() const { return m_end - m_p; }

    std::uint8_t u8()
    {
        need(1);
        return std::uint8_t(*m_p++);
    }
    /// The next byte, left to be read.
    std::uint8_t peekU8() const
    {
        need(1);
        return std::uint8_t(*m_p);
    }
    std::uint32_t u32()
    {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(m_p[i])) << (8 * i);
        m_p += 4;
        return v;
    }
    std::uint64_t u64()
    {
        need(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(std::uint8_t(m_p[i])) << (8 * i);
        m_p += 8;
        return v;
    }
    std::uint64_t varint()
    {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = u8();
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw WireFormatError("varint too long");
    }
    std::int64_t svarint()
    {
        const std::uint64_t z = varint();
        return std::int64_t(z >> 1) ^ -std::int64_t(z & 1);
    }
    double f64()
    {
        const std::uint64_t bits = u64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    /// A length-prefixed byte run, returned as a pointer into the buffer.
    const char* bytesView(qsizetype& n)
    {
        const std::uint64_t len = varint();
        if (len > std::uint64_t(remaining()))
            throw WireFormatError("length beyond the end of the data");
        n = qsizetype(len);
        const char* p = m_p;
        m_p += n;
        return p;
    }
    QByteArray bytes()
    {
        qsizetype n;
        const char* p = bytesView(n);
        return m_share ? QByteArray::fromRawData(p, n) : QByteArray(p, n);
    }
    /// When on, bytes() returns arrays that point into the data being read (no copy).
    void setShareBytes(bool on) { m_share = on; }
    /// A length-prefixed UTF-8 text; bytes that are not valid UTF-8 throw WireTextError.
    QString text()
    {
        qsizetype n;
        const char* p = bytesView(n);
        if (!QByteArrayView(p, n).isValidUtf8())
            throw WireTextError("a text that is not valid UTF-8");
        return QString::fromUtf8(p, n);
    }
    /// Steps over `n` bytes and returns where they start.
    const char* skip(qsizetype n)
    {
        need(n);
        const char* p = m_p;
        m_p += n;
        return p;
    }
    /// A count of elements that each take at least one byte: guards against absurd sizes,
    /// and charges them to the element budget before the caller allocates them.
    qsizetype count()
    {
        const std::uint64_t n = varint();
        if (n > std::uint64_t(remaining()))
            throw WireFormatError("element count beyond the end of the data");
        charge(qint64(n));
        return qsizetype(n);
    }
    /// Bounds the elements (list items, cells, values) one decode may make: a value costs
    /// far more memory decoded than its byte on the wire, so the data size alone is no bound.
    void setElementBudget(qint64 elements) { m_budget = elements; }
    qint64 elementBudget() const { return m_budget; }
    /// Charges the elements to `lease` too (the budget the whole server shares), which must
    /// outlive the decode.
    void setElementLease(ElementLease* lease) { m_lease = lease; }
    /// Takes `n` elements from the budget; throws WireFormatError when it is spent.
    void charge(qint64 n)
    {
        if (n > m_budget)
            throw WireLimitError("more values than a message may hold");
        if (m_lease)
            m_lease->take(n);
        m_budget -= n;
    }

private:
    void need(qsizetype n) const
    {
        if (m_end - m_p < n)
            throw WireFormatError("unexpected end of data");
    }
    const char* m_p;
    const char* m_end;
    bool m_share = false;
    qint64 m_budget = std::numeric_limits<qint64>::max();
    ElementLease* m_lease = nullptr;
};

}  // namespace orv::mw

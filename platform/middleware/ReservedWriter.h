#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace orv::mw {

/// Writes what ByteWriter writes, straight into space reserved at the end of a byte array:
/// a bulk producer (a database result's cells) reserves room for a run of values, then each
/// write is a plain store, with none of the size and sharing checks an append makes. The
/// array holds room beyond what was written until finish() (or the destructor) cuts it.
class ReservedWriter {
public:
    /// Writes after what `out` holds already.
    explicit ReservedWriter(QByteArray& out) : m_out(out), m_written(out.size()) { bind(); }
    ~ReservedWriter() { finish(); }
    ReservedWriter(const ReservedWriter&) = delete;
    ReservedWriter& operator=(const ReservedWriter&) = delete;

    /// Makes sure the next `n` bytes of writes fit; the writes below assume they do.
    void reserve(qsizetype n)
    {
        if (m_end - m_p < n)
            grow(n);
    }
    /// Bytes written so far, counted from the start of the array.
    qsizetype position() const { return qsizetype(m_p - m_base); }
    /// Overwrites four bytes written earlier at `pos` with `v` (little-endian).
    void patchU32(qsizetype pos, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_base[pos + i] = char(v >> (8 * i));
    }
    /// Cuts the array to what was written.
    void finish()
    {
        m_written = position();
        if (m_out.size() != m_written)
            m_out.resize(m_written);
        bind();
    }

    void u8(std::uint8_t v) { *m_p++ = char(v); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_p[i] = char(v >> (8 * i));
        m_p += 4;
    }
    void u64(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) m_p[i] = char(v >> (8 * i));
        m_p += 8;
    }
    void varint(std::uint64_t v)
    {
        while (v >= 0x80) { *m_p++ = char(v | 0x80); v >>= 7; }
        *m_p++ = char(v);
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
        raw(data, n);
    }
    /// Bytes as they stand, without a length.
    void raw(const char* data, qsizetype n)
    {
        if (n > 0)
            std::memcpy(m_p, data, size_t(n));
        m_p += n;
    }

private:
    void bind()
    {
        m_base = m_out.data();
        m_p = m_base + m_written;
        m_end = m_base + m_out.size();
    }
    void grow(qsizetype n)
    {
        m_written = position();
        const qsizetype need = m_written + n;
        m_out.resize(qMax(qMax(need, m_out.capacity()), qMax<qsizetype>(m_out.size() * 2, 4096)));
        bind();
    }

    QByteArray& m_out;
    qsizetype m_written;
    char* m_base = nullptr;
    char* m_p = nullptr;
    char* m_end = nullptr;
};

}  // namespace orv::mw

/*
 * Writes an archive strictly front to back: each entry's local header and body as it is added,
 * then the central directory and end records in finish(). Bodies arrive already compressed, with
 * sizes and CRC known, so headers are complete when written and the output is never sought.
 * m_offset grows with the bytes written and supplies the positions the directory needs, so output
 * must not bypass it. An archive is readable only after finish(), which also closes it to further
 * entries.
 */
#include "platform/zip/ZipWriter.h"

#include "platform/zip/ZipError.h"
#include "platform/zip/ZipFormat.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryFile>

#include <vector>

namespace orv::zip {

using namespace format;

namespace {

// The highest requirement wins: a deflated entry needs 20, or 45 with ZIP64, while an LZMA entry
// stays at 63 either way.
std::uint16_t versionNeeded(const PackedBody& body, bool zip64)
{
    std::uint16_t v = body.method == std::uint16_t(Method::Lzma) ? 63 : body.method == std::uint16_t(Method::Deflated) ? 20 : 10;
    return zip64 ? std::max<std::uint16_t>(v, 45) : v;
}

}  // namespace

void ZipWriter::write(const QByteArray& bytes)
{
    if (m_out.write(bytes) != bytes.size())
        throw ZipError(QStringLiteral("Không ghi được tệp nén: %1").arg(m_out.errorString()));
    m_offset += std::uint64_t(bytes.size());
}

// Uses >= because 0xFFFFFFFF itself is the mark for "see the extra field" and cannot stand for a
// size. One large size moves both into the extra field.
bool ZipWriter::zip64(const PackedBody& body) const
{
    return m_alwaysZip64 || body.compressedSize >= Max32 || body.uncompressedSize >= Max32;
}

void ZipWriter::addPacked(const QString& name, const PackedBody& body)
{
    if (m_finished)
        throw ZipError(QStringLiteral("Tệp nén đã đóng"));
    QFile in(body.bodyPath);
    if (!in.open(QIODevice::ReadOnly))
        throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(body.bodyPath, in.errorString()));
    // Tested before any output, since the header states this size and a reader finds the end of
    // the body by it.
    if (std::uint64_t(in.size()) != body.compressedSize)
        throw ZipError(QStringLiteral("Tệp %1 không đúng kích thước đã nén").arg(body.bodyPath));

    Central c;
    c.name = name.toUtf8();
    c.body = body;
    c.offset = m_offset;
    c.flags = body.flags;
    // ASCII names have the same bytes in UTF-8, so they go without the flag.
    for (QChar ch : name)
        if (ch.unicode() > 0x7f)
            c.flags |= Utf8Flag;
    const bool big = zip64(body);
    const DosTime dos = dosTime(body.modified);

    QByteArray h;
    putU32(h, LocalSignature);
    putU16(h, versionNeeded(body, big));
    putU16(h, c.flags);
    putU16(h, body.method);
    putU16(h, dos.time);
    putU16(h, dos.date);
    putU32(h, body.crc32);
    putU32(h, big ? Max32 : std::uint32_t(body.compressedSize));
    putU32(h, big ? Max32 : std::uint32_t(body.uncompressedSize));
    putU16(h, std::uint16_t(c.name.size()));
    // 4 bytes of id and length plus two 8-byte sizes. The header offset is not among them; it
    // belongs to the directory record.
    putU16(h, big ? 20 : 0);
    h += c.name;
    if (big) {
        putU16(h, Zip64ExtraId);
        putU16(h, 16);
        putU64(h, body.uncompressedSize);
        putU64(h, body.compressedSize);
    }
    write(h);

    std::vector<char> buf(1 << 20);
    for (;;) {
        const qint64 got = in.read(buf.data(), qint64(buf.size()));
        if (got < 0)
            throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(body.bodyPath, in.errorString()));
        if (got == 0)
            break;
        if (m_out.write(buf.data(), got) != got)
            throw ZipError(QStringLiteral("Không ghi được tệp nén: %1").arg(m_out.errorString()));
        m_offset += std::uint64_t(got);
    }
    // Recorded only after the whole body is copied, so finish() lists no entry whose copy failed.
    m_entries.push_back(std::move(c));
}

// The temporary file is opened only to create it and obtain its name. Closing keeps it on disk for
// packLzma() and addPacked(); it is removed when `body` goes out of scope, also after an
// exception.
void ZipWriter::addFile(const QString& name, const QString& source, int preset)
{
    QTemporaryFile body;
    if (!body.open())
        throw ZipError(QStringLiteral("Không tạo được tệp tạm: %1").arg(body.errorString()));
    body.close();
    addPacked(name, packLzma(source, body.fileName(), preset));
}

// A call after a successful one does nothing.
void ZipWriter::finish()
{
    if (m_finished)
        return;
    const std::uint64_t cdOffset = m_offset;
    for (const Central& c : m_entries) {
        const bool big = zip64(c.body);
        // Independent of the sizes: a small entry that begins beyond 4 GiB needs just its offset
        // in 64 bits. The extra field is then 12 bytes long, against 20 for sizes alone and 28 for
        // both.
        const bool farOffset = m_alwaysZip64 || c.offset >= Max32;
        const DosTime dos = dosTime(c.body.modified);
        QByteArray extra;
        if (big || farOffset) {
            QByteArray fields;
            if (big) {
                putU64(fields, c.body.uncompressedSize);
                putU64(fields, c.body.compressedSize);
            }
            if (farOffset)
                putU64(fields, c.offset);
            putU16(extra, Zip64ExtraId);
            putU16(extra, std::uint16_t(fields.size()));
            extra += fields;
        }
        QByteArray h;
        putU32(h, CentralSignature);
        putU16(h, MadeByUnix);
        putU16(h, versionNeeded(c.body, big || farOffset));
        putU16(h, c.flags);
        putU16(h, c.body.method);
        putU16(h, dos.time);
        putU16(h, dos.date);
        putU32(h, c.body.crc32);
        putU32(h, big ? Max32 : std::uint32_t(c.body.compressedSize));
        putU32(h, big ? Max32 : std::uint32_t(c.body.uncompressedSize));
        putU16(h, std::uint16_t(c.name.size()));
        putU16(h, std::uint16_t(extra.size()));
        putU16(h, 0);  // comment
        putU16(h, 0);  // disk
        putU16(h, 0);  // internal attributes
        putU32(h, RegularFileAttributes);
        putU32(h, farOffset ? Max32 : std::uint32_t(c.offset));
        h += c.name;
        h += extra;
        write(h);
    }
    const std::uint64_t cdSize = m_offset - cdOffset;
    const std::uint64_t count = std::uint64_t(m_entries.size());
    // As with the sizes, the limits themselves are marks, so 65535 entries already need the ZIP64
    // records while 65534 do not.
    const bool big = m_alwaysZip64 || count >= Max16 || cdSize >= Max32 || cdOffset >= Max32;
    QByteArray e;
    if (big) {
        // Taken before the end records are written, while m_offset still points at where the ZIP64
        // record will start.
        const std::uint64_t zip64EndOffset = m_offset;
        putU32(e, Zip64EndSignature);
        // The record's length without its signature and this field: 56 - 12.
        putU64(e, 44);
        putU16(e, MadeByUnix);
        putU16(e, 45);
        putU32(e, 0);
        putU32(e, 0);
        putU64(e, count);
        putU64(e, count);
        putU64(e, cdSize);
        putU64(e, cdOffset);
        // These 20 bytes must directly precede the end record, where ZipReader looks for them.
        putU32(e, Zip64LocatorSignature);
        putU32(e, 0);
        putU64(e, zip64EndOffset);
        putU32(e, 1);
    }
    putU32(e, EndSignature);
    putU16(e, 0);
    putU16(e, 0);
    putU16(e, big ? Max16 : std::uint16_t(count));
    putU16(e, big ? Max16 : std::uint16_t(count));
    putU32(e, big ? Max32 : std::uint32_t(cdSize));
    putU32(e, big ? Max32 : std::uint32_t(cdOffset));
    // No archive comment, so the end record closes the file and a reader searching backwards meets
    // it at once.
    putU16(e, 0);
    write(e);
    m_finished = true;
}

}  // namespace orv::zip

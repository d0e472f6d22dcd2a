/*
 * Finds an archive's directory from the back of the file, turns its records into a list of
 * entries, and decompresses single entries into a device. The constructor does the directory work
 * at once, so a constructed reader has passed those checks and later calls rely on the entry list
 * and file size it stored. Extraction goes back to the entry's local header to find where the data
 * begins, then feeds blocks through the decoder the method calls for. Extraction to a file or to
 * memory uses the same path with a different output device. The file position is shared, so two
 * extractions on one reader must not overlap.
 */
#include "platform/zip/ZipReader.h"

#include "platform/zip/ZipError.h"
#include "platform/zip/ZipFormat.h"

#include <QBuffer>
#include <QSaveFile>

#include <lzma.h>
#include <zlib.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace orv::zip {

using namespace format;

namespace {

// Sizes of the fixed parts only; names, extra fields and comments follow them and are added from
// the lengths stored in each record.
constexpr int EndRecordSize = 22;
constexpr int CentralRecordSize = 46;
constexpr int LocalRecordSize = 30;

}  // namespace

ZipReader::ZipReader(const QString& path) : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw ZipError(QStringLiteral("Không đọc được tệp %1: %2").arg(path, m_file.errorString()));
    // Must be set before readDirectory(), which measures the tail and the end position against it;
    // extract() uses it later to bound the entry data.
    m_size = m_file.size();
    readDirectory();
}

QString ZipReader::damaged() const
{
    return QStringLiteral("Tệp nén %1 bị hỏng hoặc không phải tệp ZIP").arg(m_file.fileName());
}

// Works backwards: end record, then the ZIP64 end record if a locator precedes it, then the
// directory itself. Nothing is repaired: a failed check throws, and so the constructor fails too.
void ZipReader::readDirectory()
{
    if (m_size < EndRecordSize)
        throw ZipError(damaged());
    // The longest tail that can matter: 22 bytes of end record, up to 65535 of comment and 20 of
    // ZIP64 locator, 65577 in all. A shorter file is read whole.
    const qint64 tailSize = std::min<qint64>(m_size, EndRecordSize + 0xffff + 20);
    m_file.seek(m_size - tailSize);
    const QByteArray tail = m_file.read(tailSize);
    if (tail.size() != tailSize)
        throw ZipError(damaged());
    qsizetype end = -1;
    // The signature alone could also occur inside the archive comment, so a match counts only if
    // its comment length reaches exactly to the end of the file. Without a comment the first
    // position tried, 22 bytes before the end, already matches.
    for (qsizetype i = tail.size() - EndRecordSize; i >= 0; --i)
        if (getU32(tail.constData() + i) == EndSignature
            && i + EndRecordSize + getU16(tail.constData() + i + 20) == tail.size()) {
            end = i;
            break;
        }
    if (end < 0)
        throw ZipError(damaged());
    const char* e = tail.constData() + end;
    std::uint64_t count = getU16(e + 10);
    std::uint64_t cdSize = getU32(e + 12);
    std::uint64_t cdOffset = getU32(e + 16);
    const qint64 endPos = m_size - tailSize + end;
    std::uint64_t directoryEnd = std::uint64_t(endPos);
    // A locator, if present, fills the 20 bytes just before the end record and holds at offset 8
    // the position of the ZIP64 end record. The 64-bit values found there replace all three short
    // ones, whether or not those were at their limit.
    if (end >= 20 && getU32(e - 20) == Zip64LocatorSignature) {
        const std::uint64_t z64 = getU64(e - 20 + 8);
        if (z64 + 56 > std::uint64_t(endPos - 20) || !m_file.seek(qint64(z64)))
            throw ZipError(damaged());
        const QByteArray r = m_file.read(56);
        if (r.size() != 56 || getU32(r.constData()) != Zip64EndSignature)
            throw ZipError(damaged());
        count = getU64(r.constData() + 32);
        cdSize = getU64(r.constData() + 40);
        cdOffset = getU64(r.constData() + 48);
        directoryEnd = z64;
    }
    // The offset is tested first so that the subtraction cannot wrap below zero. The count is
    // bounded roughly, since a record takes at least 46 bytes: a 460-byte directory lets 11
    // through here, and the loop then throws at the eleventh record.
    if (cdOffset > directoryEnd || cdSize > directoryEnd - cdOffset || count > cdSize / CentralRecordSize + 1)
        throw ZipError(damaged());
    m_file.seek(qint64(cdOffset));
    const QByteArray cd = m_file.read(qint64(cdSize));
    if (std::uint64_t(cd.size()) != cdSize)
        throw ZipError(damaged());

    qsizetype pos = 0;
    for (std::uint64_t n = 0; n < count; ++n) {
        if (pos + CentralRecordSize > cd.size() || getU32(cd.constData() + pos) != CentralSignature)
            throw ZipError(damaged());
        const char* c = cd.constData() + pos;
        EntryInfo info;
        info.madeBy = getU16(c + 4);
        info.flags = getU16(c + 8);
        info.method = getU16(c + 10);
        info.modified = fromDosTime(getU16(c + 12), getU16(c + 14));
        info.crc32 = getU32(c + 16);
        info.compressedSize = getU32(c + 20);
        info.uncompressedSize = getU32(c + 24);
        const int nameLen = getU16(c + 28), extraLen = getU16(c + 30), commentLen = getU16(c + 32);
        info.externalAttributes = getU32(c + 38);
        info.localHeaderOffset = getU32(c + 42);
        // Checked before the name and extra field are touched, because both are read straight from
        // the buffer by these lengths.
        if (pos + CentralRecordSize + nameLen + extraLen + commentLen > cd.size())
            throw ZipError(damaged());
        const QByteArray rawName = cd.mid(pos + CentralRecordSize, nameLen);
        // Without the flag each byte becomes the character of the same code. ZipWriter sets the
        // flag for names beyond ASCII, so they come back unchanged.
        info.name = (info.flags & Utf8Flag) ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
        // ZIP64 extra: the 8-byte values of the fields whose 4-byte slots hold 0xFFFFFFFF.
        const char* x = c + CentralRecordSize + nameLen;
        // Each extra field is a 2-byte id, a 2-byte length and that many bytes; unknown ids are
        // skipped by their length.
        for (int xp = 0; xp + 4 <= extraLen;) {
            const int id = getU16(x + xp), len = getU16(x + xp + 2);
            if (xp + 4 + len > extraLen)
                throw ZipError(damaged());
            if (id == Zip64ExtraId) {
                int f = xp + 4;
                // Consumes 8 bytes only for a field at its 32-bit limit, so the position of a
                // value depends on which fields before it were replaced. If just the header offset
                // is at the limit, its value comes first.
                auto take = [&](std::uint64_t& field) {
                    if (field != Max32)
                        return;
                    if (f + 8 > xp + 4 + len)
                        throw ZipError(damaged());
                    field = getU64(x + f);
                    f += 8;
                };
                // The order is fixed by the format and must match the one in which
                // ZipWriter::finish() puts the values.
                take(info.uncompressedSize);
                take(info.compressedSize);
                take(info.localHeaderOffset);
            }
            xp += 4 + len;
        }
        if (info.localHeaderOffset + LocalRecordSize > cdOffset)
            throw ZipError(damaged());
        m_entries.push_back(std::move(info));
        pos += CentralRecordSize + nameLen + extraLen + commentLen;
    }
}

// Compares case-sensitively from the front, so the first of several entries with the same name is
// found.
int ZipReader::indexOf(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == name)
            return i;
    return -1;
}

// Sizes, flags and CRC come from the central directory; the local header serves only to locate the
// data. `index` must be within entries().
void ZipReader::extract(int index, QIODevice& out)
{
    const EntryInfo& info = m_entries.at(index);
    const QString entryDamaged = QStringLiteral("Mục %1 của tệp nén %2 bị hỏng").arg(info.name, m_file.fileName());
    if (info.isEncrypted())
        throw ZipError(QStringLiteral("Mục %1 của tệp nén được mã hóa, không giải nén được").arg(info.name));
    if (!m_file.seek(qint64(info.localHeaderOffset)))
        throw ZipError(entryDamaged);
    const QByteArray local = m_file.read(LocalRecordSize);
    if (local.size() != LocalRecordSize || getU32(local.constData()) != LocalSignature)
        throw ZipError(entryDamaged);
    // The local lengths must be used, as they can differ from the central ones: for a large entry
    // far into the archive ZipWriter writes 20 extra bytes here but 28 in the directory.
    const std::uint64_t dataStart = info.localHeaderOffset + LocalRecordSize + getU16(local.constData() + 26)
                                    + getU16(local.constData() + 28);
    // Compares with the room left after the start instead of adding, so a huge compressed size
    // cannot wrap around and pass.
    if (dataStart > std::uint64_t(m_size) || info.compressedSize > std::uint64_t(m_size) - dataStart)
        throw ZipError(entryDamaged);
    m_file.seek(qint64(dataStart));

    std::uint64_t remainingIn = info.compressedSize;
    std::uint64_t produced = 0;
    uLong crc = crc32_z(0, nullptr, 0);
    std::vector<char> inBuf(BlockSize), outBuf(BlockSize);
    // The size is checked before writing, so `out` never receives more than the directory
    // announced, however far the data would expand.
    auto deliver = [&](const char* data, std::size_t n) {
        produced += n;
        if (produced > info.uncompressedSize)
            throw ZipError(entryDamaged);
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), n);
        if (out.write(data, qint64(n)) != qint64(n))
            throw ZipError(QStringLiteral("Không ghi được khi giải nén %1: %2").arg(info.name, out.errorString()));
    };
    // Returns 0 once the entry's compressed bytes are used up, and never reads on into the next
    // record. Each call overwrites the start of inBuf.
    auto readBlock = [&](std::size_t max) -> std::size_t {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(remainingIn, max));
        if (want == 0)
            return 0;
        if (m_file.read(inBuf.data(), qint64(want)) != qint64(want))
            throw ZipError(entryDamaged);
        remainingIn -= want;
        return want;
    };

    switch (Method(info.method)) {
    case Method::Stored:
        while (std::size_t n = readBlock(inBuf.size()))
            deliver(inBuf.data(), n);
        break;
    case Method::Deflated: {
        z_stream z{};
        // Negative window bits select raw deflate, as ZIP bodies carry no zlib header or checksum.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            throw ZipError(entryDamaged);
        int ret = Z_OK;
        // readBlock() and deliver() throw as well, so the decoder state is released here before
        // the error goes on.
        try {
            while (ret != Z_STREAM_END) {
                if (z.avail_in == 0) {
                    z.avail_in = uInt(readBlock(inBuf.size()));
                    z.next_in = reinterpret_cast<Bytef*>(inBuf.data());
                    if (z.avail_in == 0)
                        throw ZipError(entryDamaged);
                }
                z.next_out = reinterpret_cast<Bytef*>(outBuf.data());
                z.avail_out = uInt(outBuf.size());
                ret = inflate(&z, Z_NO_FLUSH);
                if (ret != Z_OK && ret != Z_STREAM_END)
                    throw ZipError(entryDamaged);
                deliver(outBuf.data(), outBuf.size() - z.avail_out);
            }
        } catch (...) {
            inflateEnd(&z);
            throw;
        }
        inflateEnd(&z);
        break;
    }
    case Method::Lzma: {
        // The entry's LZMA header: SDK version (2 bytes), properties size (2), properties.
        if (readBlock(4) != 4 || getU16(inBuf.data() + 2) != 5 || readBlock(5) != 5)
            throw ZipError(entryDamaged);
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        if (lzma_properties_decode(&filters[0], nullptr, reinterpret_cast<const std::uint8_t*>(inBuf.data()), 5) != LZMA_OK)
            throw ZipError(entryDamaged);
        auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
        if (!(info.flags & (1u << 1))) {
            // Without an end marker the stream ends at the known size.
            filters[0].id = LZMA_FILTER_LZMA1EXT;
            options->ext_flags = 0;
            // The size is passed in two halves: 5 GiB, 0x140000000, gives low 0x40000000 and high
            // 1.
            options->ext_size_low = std::uint32_t(info.uncompressedSize & 0xffffffffu);
            options->ext_size_high = std::uint32_t(info.uncompressedSize >> 32);
        }
        lzma_stream z = LZMA_STREAM_INIT;
        const lzma_ret init = lzma_raw_decoder(&z, filters);
        // lzma_properties_decode() allocated the options with malloc, since no allocator was
        // given. Freeing them before `init` is tested covers success and failure alike.
        std::free(options);
        if (init != LZMA_OK)
            throw ZipError(entryDamaged);
        try {
            lzma_ret ret = LZMA_OK;
            while (ret != LZMA_STREAM_END) {
                lzma_action action = LZMA_RUN;
                if (z.avail_in == 0) {
                    z.avail_in = readBlock(inBuf.size());
                    z.next_in = reinterpret_cast<const std::uint8_t*>(inBuf.data());
                    // No input is left, but the decoder may still hold output, so it is told to
                    // finish rather than treated as cut short.
                    if (z.avail_in == 0)
                        action = LZMA_FINISH;
                }
                z.next_out = reinterpret_cast<std::uint8_t*>(outBuf.data());
                z.avail_out = outBuf.size();
                ret = lzma_code(&z, action);
                if (ret != LZMA_OK && ret != LZMA_STREAM_END)
                    throw ZipError(entryDamaged);
                deliver(outBuf.data(), outBuf.size() - z.avail_out);
                // With the input gone, spare room in outBuf means the decoder has nothing more to
                // give, so the stream is truncated. A full outBuf only means another round is
                // needed.
                if (action == LZMA_FINISH && ret != LZMA_STREAM_END && z.avail_out != 0)
                    throw ZipError(entryDamaged);
            }
        } catch (...) {
            lzma_end(&z);
            throw;
        }
        lzma_end(&z);
        break;
    }
    // Reached before anything is written to `out`.
    default:
        throw ZipError(QStringLiteral("Mục %1 của tệp nén dùng phương thức nén %2, không giải nén được")
                           .arg(info.name)
                           .arg(info.method));
    }
    // deliver() has already refused surplus output, so the size test here catches a stream that
    // ended early. The cast is needed where uLong has 64 bits.
    if (produced != info.uncompressedSize || std::uint32_t(crc) != info.crc32)
        throw ZipError(entryDamaged);
}

// QSaveFile writes to a temporary file and renames it in commit(). If extract() throws, `out` is
// destroyed uncommitted and a file already at `path` stays as it was.
void ZipReader::extractToFile(int index, const QString& path)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(path, out.errorString()));
    extract(index, out);
    if (!out.commit())
        throw ZipError(QStringLiteral("Không ghi được tệp %1: %2").arg(path, out.errorString()));
}

// The buffer grows `data` as blocks arrive, so the whole decompressed entry is held in memory.
QByteArray ZipReader::read(int index)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    extract(index, buffer);
    return data;
}

}  // namespace orv::zip

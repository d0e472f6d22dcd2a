#pragma once

// Record layouts shared by the writer and the reader (little-endian fields).

#include <QByteArray>
#include <QDateTime>

#include <cstdint>

namespace orv::zip::format {

/// The step of streaming a body through a compressor or decompressor.
constexpr qsizetype BlockSize = 1 << 20;

constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::uint32_t Zip64EndSignature = 0x06064b50;
constexpr std::uint32_t Zip64LocatorSignature = 0x07064b50;
constexpr std::uint16_t Zip64ExtraId = 0x0001;
constexpr std::uint32_t Max32 = 0xffffffffu;
constexpr std::uint16_t Max16 = 0xffffu;
constexpr std::uint16_t Utf8Flag = 1u << 11;
/// Made by Unix, specification 6.3.
constexpr std::uint16_t MadeByUnix = (3u << 8) | 63u;
/// A regular file, mode 0644, in the Unix half of the external attributes.
constexpr std::uint32_t RegularFileAttributes = 0100644u << 16;

inline void putU16(QByteArray& b, std::uint16_t v)
{
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}
inline void putU32(QByteArray& b, std::uint32_t v)
{
    putU16(b, std::uint16_t(v & 0xffff));
    putU16(b, std::uint16_t(v >> 16));
}
inline void putU64(QByteArray& b, std::uint64_t v)
{
    putU32(b, std::uint32_t(v & 0xffffffffu));
    putU32(b, std::uint32_t(v >> 32));
}

inline std::uint16_t getU16(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(u[0] | (u[1] << 8));
}
inline std::uint32_t getU32(const char* p) { return getU16(p) | (std::uint32_t(getU16(p + 2)) << 16); }
inline std::uint64_t getU64(const char* p) { return getU32(p) | (std::uint64_t(getU32(p + 4)) << 32); }

struct DosTime {
    std::uint16_t time = 0;
    std::uint16_t date = 0;
};

/// MS-DOS date and time (local, two-second steps); years before 1980 become 1 January 1980.
inline DosTime dosTime(const QDateTime& when)
{
    QDateTime t = when.isValid() ? when.toLocalTime() : QDateTime::currentDateTime();
    if (t.date().year() < 1980)
        t = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    const QDate d = t.date();
    const QTime tm = t.time();
    return {std::uint16_t((tm.hour() << 11) | (tm.minute() << 5) | (tm.second() / 2)),
            std::uint16_t(((d.year() - 1980) << 9) | (d.month() << 5) | d.day())};
}

inline QDateTime fromDosTime(std::uint16_t time, std::uint16_t date)
{
    return QDateTime(QDate(1980 + (date >> 9), (date >> 5) & 15, date & 31),
                     QTime(time >> 11, (time >> 5) & 63, (time & 31) * 2));
}

}  // namespace orv::zip::format

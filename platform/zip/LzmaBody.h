#pragma once

#include "platform/zip/ZipEntry.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orv::zip {

/// The preset the program packs with: fast, and still far smaller than the text it packs.
constexpr int DefaultLzmaPreset = 1;

/// How hard the encoder looks for matches: a liblzma preset, with the match finder's search
/// depth (1: the first candidate only) and the length of a match taken at once in place of
/// the preset's where they are not 0.
struct LzmaLevel {
    LzmaLevel(int preset = DefaultLzmaPreset, std::uint32_t depth = 0, std::uint32_t niceLength = 0)
        : preset(preset), depth(depth), niceLength(niceLength)
    {
    }
    int preset;
    std::uint32_t depth;
    std::uint32_t niceLength;
};

/// Compresses bodies of method-14 entries one after another: the entry's LZMA header (SDK
/// version 9.20, properties size 5, the five property bytes of the encoder), then a raw LZMA1
/// stream that ends with its end marker (flag bit 1). A body is fed in pieces of any size
/// (begin, feed, finish) or read from a file in blocks (pack), so it may be of any size. The
/// encoder's memory (dictionary, match finder and buffers: about 10 MiB at the default preset)
/// is kept from one body to the next. One thread at a time.
class LzmaPacker {
public:
    /// Throws ZipError for a preset liblzma does not know.
    explicit LzmaPacker(LzmaLevel level = {});
    ~LzmaPacker();
    LzmaPacker(const LzmaPacker&) = delete;
    LzmaPacker& operator=(const LzmaPacker&) = delete;

    /// Starts a body in the file `bodyPath` (made or emptied); a body begun before and not
    /// finished is dropped. Throws ZipError naming the file.
    void begin(const QString& bodyPath);
    /// Compresses the next `size` bytes of the body's text. Throws ZipError naming the file.
    void feed(const char* data, std::size_t size);
    /// Ends the stream and closes the body file; `modified` is the entry's time. Throws
    /// ZipError naming the file.
    PackedBody finish(const QDateTime& modified);

    /// Compresses the file `source` into the file `bodyPath`. Throws ZipError naming the file.
    PackedBody pack(const QString& source, const QString& bodyPath);

private:
    struct State;
    void code(int action);
    std::unique_ptr<State> m_state;
};

/// One file with an encoder of its own (LzmaPacker).
PackedBody packLzma(const QString& source, const QString& bodyPath, int preset = DefaultLzmaPreset);

}  // namespace orv::zip

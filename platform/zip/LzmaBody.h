#pragma once

#include "platform/zip/ZipEntry.h"

#include <QString>

#include <memory>

namespace orv::zip {

/// The preset the program packs with: fast, and still far smaller than the text it packs.
constexpr int DefaultLzmaPreset = 1;

/// Compresses files one after another into the bodies of method-14 entries: the entry's LZMA
/// header (SDK version 9.20, properties size 5, the five property bytes of the encoder), then
/// a raw LZMA1 stream that ends with its end marker (flag bit 1). Reads and writes in
/// blocks, so a file may be of any size. The encoder's memory (dictionary, match finder and
/// buffers: about 10 MiB at the default preset) is kept from one file to the next. One
/// thread at a time.
class LzmaPacker {
public:
    /// Throws ZipError for a preset liblzma does not know.
    explicit LzmaPacker(int preset = DefaultLzmaPreset);
    ~LzmaPacker();
    LzmaPacker(const LzmaPacker&) = delete;
    LzmaPacker& operator=(const LzmaPacker&) = delete;

    /// Compresses the file `source` into the file `bodyPath`. Throws ZipError naming the file.
    PackedBody pack(const QString& source, const QString& bodyPath);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// One file with an encoder of its own (LzmaPacker).
PackedBody packLzma(const QString& source, const QString& bodyPath, int preset = DefaultLzmaPreset);

}  // namespace orv::zip

#pragma once

#include "platform/zip/ZipEntry.h"

#include <QString>

namespace orv::zip {

/// The preset the program packs with: fast, and still far smaller than the text it packs.
constexpr int DefaultLzmaPreset = 1;

/// Compresses the file `source` into the file `bodyPath` as the body of a method-14 entry:
/// the entry's LZMA header (SDK version 9.20, properties size 5, the five property bytes of
/// the encoder), then a raw LZMA1 stream that ends with its end marker (flag bit 1). Reads
/// and writes in blocks, so the file may be of any size. Throws ZipError naming the file.
PackedBody packLzma(const QString& source, const QString& bodyPath, int preset = DefaultLzmaPreset);

}  // namespace orv::zip

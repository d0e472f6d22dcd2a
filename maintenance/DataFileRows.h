#pragma once

class QIODevice;

namespace orv::data::datafile {
class Writer;
}
namespace orv::mw {
class RowSetBlocks;
}

/// Writes the rows of an encoded row set into `out` as the row lines of `writer`, matching
/// the writer's fields to the row set's columns by name. The blocks are decoded and formatted
/// on a few worker threads and written in order, so a large result is never held as values
/// all at once. Throws when a field has no column or the device refuses a write.
void writeDataFileRows(const orv::mw::RowSetBlocks& blocks, const orv::data::datafile::Writer& writer, QIODevice& out);

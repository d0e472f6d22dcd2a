#pragma once

// Internals: values between QVariant and the engine's message buffers.

#include "platform/data/RowSet.h"
#include "platform/firebird/FbApi_p.h"

#include <QVariant>
#include <QVariantList>

#include <vector>

namespace orv::fb::detail {

/// The column definition of output field `i`.
orv::data::FieldDef fieldDefOf(Firebird::IMessageMetadata* meta, unsigned i);

/// Reads output field `i` of a fetched row (BLOBs are read whole through `att` / `tra`).
QVariant readValue(Firebird::IAttachment* att, Firebird::ITransaction* tra,
                   Firebird::IMessageMetadata* meta, unsigned i, const unsigned char* row);

/// An input message laid out for the given values: each parameter takes the type of its
/// value (text as UTF8 VARCHAR, Currency as NUMERIC(18,4), ...) and the engine converts it
/// to what the statement expects, raising its own error when it cannot.
class InputMessage {
public:
    InputMessage() = default;
    ~InputMessage();
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;

    /// Lays out and fills the message; `declared` is the statement's input metadata.
    void fill(Firebird::IAttachment* att, Firebird::ITransaction* tra,
              Firebird::IMessageMetadata* declared, const QVariantList& values);
    /// The same for the input parameters of a prepared statement.
    void fillFor(Firebird::IStatement* statement, Firebird::IAttachment* att, Firebird::ITransaction* tra,
                 const QVariantList& values);
    Firebird::IMessageMetadata* metadata() const { return m_meta; }
    unsigned char* buffer() { return m_buffer.empty() ? nullptr : m_buffer.data(); }

private:
    Firebird::IMessageMetadata* m_meta = nullptr;
    std::vector<unsigned char> m_buffer;
};

}  // namespace orv::fb::detail

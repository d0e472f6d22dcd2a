#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace orv::mw {

using Key = std::array<unsigned char, 32>;

/// The long-term key of an installation, derived from its pass-phrase setting:
/// BLAKE2b-256 (crypto_generichash) of the UTF-8 pass phrase, keyed with the fixed 32-byte
/// context "orvakez middleware frame key v1.". Both ends derive it the same way.
Key deriveMasterKey(const QString& passphrase);

/// The two directional keys of one connection, from the master key and the random nonces the
/// two ends exchanged in the handshake: BLAKE2b-512 keyed with the master key over
/// "session" || client nonce || server nonce; the first half seals client-to-server frames,
/// the second half server-to-client frames. Fresh nonces make every connection's keys new.
struct SessionKeys {
    Key clientToServer{};
    Key serverToClient{};
};
SessionKeys deriveSessionKeys(const Key& master, const QByteArray& clientNonce,
                              const QByteArray& serverNonce);

/// The frame counters of one direction, each used once: the next frame's, and a run of them
/// taken at once for frames sealed or opened on other threads.
class FrameCounter {
public:
    /// Takes the counters of the next `n` frames; returns the first.
    std::uint64_t take(std::uint64_t n)
    {
        const std::uint64_t first = m_counter;
        m_counter += n;
        return first;
    }

protected:
    explicit FrameCounter(std::uint64_t first = 0) : m_counter(first) {}
    std::uint64_t m_counter = 0;
};

/// Seals frames of one direction: XChaCha20-Poly1305 with the frame counter as nonce and the
/// frame header as associated data. Each sealed frame uses the next counter value.
class FrameSealer : public FrameCounter {
public:
    FrameSealer() = default;
    explicit FrameSealer(const Key& key, std::uint64_t firstCounter = 0)
        : FrameCounter(firstCounter), m_key(key) {}
    /// The whole frame: 4-byte big-endian length of what follows (its top bit set when more
    /// frames of the same message follow, see FrameMoreBit), 8-byte big-endian counter,
    /// ciphertext with its 16-byte tag.
    QByteArray seal(const QByteArray& payload);
    /// The same into `frame`, whose allocation is reused when large enough.
    void sealInto(const QByteArray& payload, QByteArray& frame);
    /// The same in place: `frame` holds FrameHeaderSize bytes of room, the payload of
    /// `payloadSize` bytes and FrameTagSize bytes of room after it.
    void sealInPlace(char* frame, qsizetype payloadSize, bool more = false)
    {
        sealAt(frame, payloadSize, more, m_counter);
        ++m_counter;
    }
    /// sealInPlace with a counter taken before.
    void sealAt(char* frame, qsizetype payloadSize, bool more, std::uint64_t counter) const;

private:
    Key m_key{};
};

/// Opens frames of one direction. A frame whose counter is not the next one expected (a
/// replay, a reordering, a dropped frame) or whose tag fails is refused.
class FrameOpener : public FrameCounter {
public:
    FrameOpener() = default;
    explicit FrameOpener(const Key& key, std::uint64_t firstCounter = 0)
        : FrameCounter(firstCounter), m_key(key) {}
    /// `header` is the 12 bytes of length and counter, `body` the ciphertext with tag.
    /// Throws WireFormatError when the frame does not open.
    QByteArray open(const QByteArray& header, const QByteArray& body);
    /// The same into `plain`, whose allocation is reused when large enough.
    void openInto(const QByteArray& header, const QByteArray& body, QByteArray& plain);
    /// The same in place: the plain bytes replace the body's first size - FrameTagSize bytes.
    void openInPlace(const char* header, char* body, qsizetype size)
    {
        openAt(header, body, size, m_counter);
        ++m_counter;
    }
    /// openInPlace of the frame that must carry `counter`, on any thread.
    void openAt(const char* header, char* body, qsizetype size, std::uint64_t counter) const;

private:
    Key m_key{};
};

constexpr int FrameHeaderSize = 12;
/// In a frame's length word: more frames of its message follow. The header is sealed as
/// associated data, so the bit cannot be altered; it lets a reader go on to the next frame
/// before this one is opened.
constexpr std::uint32_t FrameMoreBit = 0x80000000u;
constexpr int FrameTagSize = 16;
constexpr int HandshakeNonceSize = 24;

}  // namespace orv::mw

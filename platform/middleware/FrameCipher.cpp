/*
 * Derives the keys of a connection and turns payloads into sealed frames and back. A pass phrase
 * gives the master key, which keys the hash of both handshake nonces, whose two halves become the
 * directional keys. The sealing and opening variants all end in sealAt or openAt, which work in
 * the caller's buffer and leave the object's counter alone. A sealer and its opener must therefore
 * start from the same key and counter and advance in step, one value per frame.
 */
#include "platform/middleware/FrameCipher.h"

#include "platform/middleware/MwError.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace orv::mw {
namespace {

constexpr char MasterContext[] = "orvakez middleware frame key v1.";
// The terminating NUL is left out of the count, since deriveMasterKey passes exactly 32 bytes as
// the hash key.
static_assert(sizeof(MasterContext) - 1 == 32, "the context key is 32 bytes");

void ensureSodium()
{
    // Runs once even when several threads arrive together. sodium_init returns 1 when the library
    // was already initialised, so only a negative result is a failure.
    static const int rc = sodium_init();
    if (rc < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// Puts the counter in the first 8 bytes, lowest byte first, and leaves the rest zero: counter 258
// gives 02 01 00 and so on. The header stores the same counter highest byte first.
void nonceFor(std::uint64_t counter, unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES])
{
    std::memset(nonce, 0, crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
    for (int i = 0; i < 8; ++i) nonce[i] = (unsigned char)(counter >> (8 * i));
}

}  // namespace

Key deriveMasterKey(const QString& passphrase)
{
    ensureSodium();
    const QByteArray utf8 = passphrase.toUtf8();
    Key key;
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                       size_t(utf8.size()), reinterpret_cast<const unsigned char*>(MasterContext), 32);
    return key;
}

SessionKeys deriveSessionKeys(const Key& master, const QByteArray& clientNonce,
                              const QByteArray& serverNonce)
{
    ensureSodium();
    // Both ends must join the nonces in this order, client first, or they derive different keys.
    QByteArray input = QByteArrayLiteral("session") + clientNonce + serverNonce;
    unsigned char out[64];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(input.constData()),
                       size_t(input.size()), master.data(), master.size());
    SessionKeys keys;
    std::memcpy(keys.clientToServer.data(), out, 32);
    std::memcpy(keys.serverToClient.data(), out + 32, 32);
    sodium_memzero(out, sizeof out);
    return keys;
}

QByteArray FrameSealer::seal(const QByteArray& payload)
{
    QByteArray frame;
    sealInto(payload, frame);
    return frame;
}

void FrameSealer::sealInto(const QByteArray& payload, QByteArray& frame)
{
    frame.resize(FrameHeaderSize + payload.size() + FrameTagSize);
    std::memcpy(frame.data() + FrameHeaderSize, payload.constData(), size_t(payload.size()));
    sealInPlace(frame.data(), payload.size());
}

// The caller must never pass one counter twice under the same key, because the nonce depends on
// nothing else. The header is written before encrypting because the tag covers it.
void FrameSealer::sealAt(char* frame, qsizetype payloadSize, bool more, std::uint64_t counter) const
{
    const qsizetype bodySize = payloadSize + FrameTagSize;
    if (std::uint64_t(bodySize) + 8 >= FrameMoreBit)
        throw WireFormatError("frame too large");
    auto* h = reinterpret_cast<unsigned char*>(frame);
    // The length counts the counter, ciphertext and tag but not itself: a payload of 100 bytes
    // gives 124, in a frame of 128 bytes.
    const auto length = std::uint32_t(bodySize + 8) | (more ? FrameMoreBit : 0u);
    for (int i = 0; i < 4; ++i) h[i] = (unsigned char)(length >> (8 * (3 - i)));
    for (int i = 0; i < 8; ++i) h[4 + i] = (unsigned char)(counter >> (8 * (7 - i)));
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    nonceFor(counter, nonce);
    unsigned long long clen = 0;
    // libsodium encrypts in place when the message and the ciphertext start at one address.
    crypto_aead_xchacha20poly1305_ietf_encrypt(h + FrameHeaderSize, &clen, h + FrameHeaderSize, size_t(payloadSize), h,
                                               FrameHeaderSize, nullptr, nonce, m_key.data());
}

QByteArray FrameOpener::open(const QByteArray& header, const QByteArray& body)
{
    QByteArray plain;
    openInto(header, body, plain);
    return plain;
}

void FrameOpener::openInto(const QByteArray& header, const QByteArray& body, QByteArray& plain)
{
    if (header.size() != FrameHeaderSize)
        throw WireFormatError("short frame");
    plain = body;
    // The assignment shares the caller's buffer, and decryption overwrites it, so the bytes must
    // be separate first.
    plain.detach();
    openInPlace(header.constData(), plain.data(), plain.size());
    plain.resize(plain.size() - FrameTagSize);
}

void FrameOpener::openAt(const char* header, char* body, qsizetype size, std::uint64_t expected) const
{
    // A body of exactly the tag's size is valid and opens to an empty payload.
    if (size < FrameTagSize)
        throw WireFormatError("short frame");
    const auto* h = reinterpret_cast<const unsigned char*>(header);
    std::uint64_t counter = 0;
    for (int i = 0; i < 8; ++i) counter = (counter << 8) | h[4 + i];
    // Checked before any decryption. Since openInPlace advances its counter only after this
    // returns, a refused frame leaves the expected value unchanged.
    if (counter != expected)
        throw WireFormatError("frame out of sequence (replayed or reordered)");
    unsigned char nonce[crypto_aead_xchacha20poly1305_ietf_NPUBBYTES];
    nonceFor(counter, nonce);
    unsigned long long mlen = 0;
    auto* b = reinterpret_cast<unsigned char*>(body);
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(b, &mlen, nullptr, b, size_t(size), h, FrameHeaderSize, nonce,
                                                   m_key.data()) != 0)
        throw WireFormatError("frame does not open (wrong key or altered)");
}

}  // namespace orv::mw

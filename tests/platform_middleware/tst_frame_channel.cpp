// Messages over a real sealed channel (a connected socket pair): large ones travel in frames
// of a bounded size, each sealed on its own, and arrive whole; the size limit holds for the
// whole message, on both ends.

#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/Compression.h"
#include "platform/middleware/FrameChannel.h"
#include "platform/middleware/ListenSocket.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTest>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

using namespace orv::mw;

namespace {

// Two ends of one connection after the handshake, each with its own frame limit.
struct ChannelPair {
    FrameChannel client, server;

    explicit ChannelPair(qint64 clientLimit = 64 << 20, qint64 serverLimit = 64 << 20)
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
            qFatal("socketpair failed");
        client = FrameChannel(TcpStream(fds[0]), clientLimit);
        server = FrameChannel(TcpStream(fds[1]), serverLimit);
        const Key key = deriveMasterKey("vomp");
        auto serverSide = std::async(std::launch::async, [&] { server.handshakeAsServer(key, 5000); });
        client.handshakeAsClient(key, 5000);
        serverSide.get();
    }
};

// The next connection of `listener`, within `waitMs` (-1 when none comes).
int acceptOne(ListenSocket& listener, int waitMs = 5000)
{
    const QDeadlineTimer until(waitMs);
    int error = 0, fd = -1;
    while ((fd = listener.accept(error)) < 0 && !until.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return fd;
}

QByteArray randomBytes(qsizetype n)
{
    QByteArray b(n, '\0');
    QRandomGenerator rng(7);
    rng.fillRange(reinterpret_cast<quint32*>(b.data()), n / 4);
    return b;
}

}  // namespace

class TestFrameChannel : public QObject {
    Q_OBJECT
private slots:
    void messagesArriveWhole_data();
    void messagesArriveWhole();
    void largeMessagesTravelInBoundedFrames();
    void sizeLimitHoldsForTheWholeMessage();
    void brokenLargeMessageIsAnError_data();
    void brokenLargeMessageIsAnError();
    void replyCutOffIsNotSentAgain();
};

void TestFrameChannel::messagesArriveWhole_data()
{
    QTest::addColumn<QByteArrayList>("parts");
    const QByteArray text = QByteArray("Tài sản cố định số 123; ").repeated(120000);   // ~3 MB, compressible
    QTest::newRow("empty") << QByteArrayList{QByteArray()};
    QTest::newRow("small") << QByteArrayList{QByteArray("abc")};
    QTest::newRow("exactly one frame") << QByteArrayList{text.left(MessageChunkBytes)};
    QTest::newRow("one byte past a frame") << QByteArrayList{text.left(MessageChunkBytes + 1)};
    QTest::newRow("compressible, many frames") << QByteArrayList{text};
    QTest::newRow("more frames than are made ahead") << QByteArrayList{text.repeated(3), randomBytes(MessageChunkBytes * 5 / 2)};
    QTest::newRow("incompressible, many frames") << QByteArrayList{randomBytes(3 * MessageChunkBytes + 17)};
    QTest::newRow("parts gathered across frames")
        << QByteArrayList{QByteArray("head"), randomBytes(MessageChunkBytes - 2), QByteArray("mid"),
                                   text.left(2 * MessageChunkBytes + 5), QByteArray(), QByteArray("tail")};
}

void TestFrameChannel::messagesArriveWhole()
{
    QFETCH(QByteArrayList, parts);
    ChannelPair pair;
    const QByteArray expected = parts.join();
    // Twice in each direction: the counters and the kept buffers carry over between messages.
    for (int round = 0; round < 2; ++round) {
        auto sent = std::async(std::launch::async, [&] { pair.client.send(parts.constData(), parts.size(), 5000); });
        QCOMPARE(pair.server.receive(5000, 5000), expected);
        sent.get();
        auto back = std::async(std::launch::async, [&] { pair.server.send(expected, 5000); });
        QCOMPARE(pair.client.receive(5000, 5000), expected);
        back.get();
    }
}

void TestFrameChannel::largeMessagesTravelInBoundedFrames()
{
    int fds[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // A channel without a handshake seals with zero keys; the raw end reads its frames.
    FrameChannel sender(TcpStream(fds[0]), 64 << 20);
    TcpStream raw(fds[1]);
    const QByteArray message = randomBytes(5 * MessageChunkBytes + 1000);
    auto sent = std::async(std::launch::async, [&] { sender.send(message, 5000); });
    qint64 carried = 0;
    int frames = 0;
    while (carried < message.size()) {
        char header[FrameHeaderSize];
        raw.readExact(header, FrameHeaderSize, 5000);
        quint32 length = 0;
        for (int i = 0; i < 4; ++i) length = (length << 8) | quint8(header[i]);
        // Every frame but the last says in its header that more follow.
        QCOMPARE(bool(length & FrameMoreBit), carried + MessageChunkBytes < message.size());
        length &= ~FrameMoreBit;
        // The first frame also carries the message's size, 8 bytes.
        const qint64 payload = qint64(length) - 8 - FrameTagSize - (frames == 0 ? 8 : 0);
        QVERIFY2(payload <= MessageChunkBytes + 5, "a frame carries more than one chunk");
        QByteArray body(length - 8, Qt::Uninitialized);
        raw.readExact(body.data(), size_t(body.size()), 5000);
        carried += payload - 1;   // random bytes travel raw: one flag byte a frame
        ++frames;
    }
    sent.get();
    QCOMPARE(carried, qint64(message.size()));
    QCOMPARE(frames, 6);
}

void TestFrameChannel::sizeLimitHoldsForTheWholeMessage()
{
    // The sender refuses before writing anything, so the stream stays in step.
    ChannelPair pair(1 << 20, 8 << 20);
    const QByteArray big = randomBytes((1 << 20) + 1);
    try {
        pair.client.send(big, 5000);
        QFAIL("a message above the limit was sent");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(Failed));
    }
    auto sent = std::async(std::launch::async, [&] { pair.client.send(QByteArray("next"), 5000); });
    QCOMPARE(pair.server.receive(5000, 5000), QByteArray("next"));
    sent.get();

    // The receiver counts every frame of a message against its limit, though each is small.
    auto over = std::async(std::launch::async, [&] { pair.server.send(randomBytes(3 << 20), 5000); });
    QVERIFY_THROWS_EXCEPTION(WireFormatError, pair.client.receive(5000, 5000));
    pair.client.close();
    try {
        over.get();
    } catch (const MwError&) {
        // the writer may see the dropped connection
    }
}

void TestFrameChannel::brokenLargeMessageIsAnError_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("wireFormat");   // else the connection's end (ConnectionFailed)
    QTest::newRow("connection dropped after three frames") << "drop" << false;
    QTest::newRow("a frame in the middle altered") << "alter" << true;
    QTest::newRow("two frames swapped") << "swap" << true;
    QTest::newRow("header says last, payload says more") << "headerLast" << true;
    QTest::newRow("header says more, payload says last") << "payloadLast" << true;
    QTest::newRow("a frame of more than a chunk") << "oversized" << true;
    QTest::newRow("a last frame short of the announced size") << "short" << true;
    QTest::newRow("announced size above the limit") << "huge" << true;
}

void TestFrameChannel::brokenLargeMessageIsAnError()
{
    // The receiver never returns part of a message: a message whose frames stop, or whose
    // frames do not open in order as one message, fails.
    QFETCH(QString, fault);
    QFETCH(bool, wireFormat);
    int fds[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Unhandshaken ends seal and open with zero keys from counter 0, so the raw end can forge.
    TcpStream raw(fds[0]);
    FrameChannel receiver(TcpStream(fds[1]), 64 << 20);
    FrameSealer sealer{Key{}};
    const QByteArray message = randomBytes(20 * MessageChunkBytes);
    // The first frame starts with the message's size (8 bytes, least significant first).
    const quint64 announced = fault == "huge" ? quint64(1) << 30 : quint64(message.size());
    const auto frame = [&](qsizetype k, qsizetype size, bool payloadMore, bool headerMore) {
        const qsizetype sizeBytes = k == 0 ? 8 : 0;
        QByteArray f(FrameHeaderSize + sizeBytes + compressedChunkBound(size) + FrameTagSize, Qt::Uninitialized);
        for (qsizetype i = 0; i < sizeBytes; ++i) f[FrameHeaderSize + i] = char(announced >> (8 * i));
        const qsizetype payload = sizeBytes + compressChunk(message.constData() + k * MessageChunkBytes, size, payloadMore,
                                                            f.data() + FrameHeaderSize + sizeBytes);
        sealer.sealInPlace(f.data(), payload, headerMore);
        f.resize(FrameHeaderSize + payload + FrameTagSize);
        return f;
    };
    QByteArrayList frames;
    for (qsizetype k = 0; k < 20; ++k) {
        const bool more = k < 19;
        if (k == 9 && fault == "headerLast")
            frames.append(frame(k, MessageChunkBytes, true, false));
        else if (k == 9 && fault == "payloadLast")
            frames.append(frame(k, MessageChunkBytes, false, true));
        else if (k == 9 && fault == "oversized")
            frames.append(frame(k, MessageChunkBytes + 1, more, more));
        else if (k == 19 && fault == "short")
            frames.append(frame(k, MessageChunkBytes - 1, more, more));
        else
            frames.append(frame(k, MessageChunkBytes, more, more));
    }
    if (fault == "drop")
        frames = frames.mid(0, 3);
    else if (fault == "alter")
        frames[9][FrameHeaderSize + 100] = char(frames[9][FrameHeaderSize + 100] ^ 0x10);
    else if (fault == "swap")
        frames.swapItemsAt(9, 10);
    auto sent = std::async(std::launch::async, [&] {
        try {
            for (const QByteArray& f : frames)
                raw.writeAll(f.constData(), size_t(f.size()), 5000);
        } catch (const MwError&) {
            // the receiver may stop reading and close first
        }
        if (fault == "drop")
            raw.close();
    });
    bool threwWireFormat = false, threwConnection = false;
    try {
        const QByteArray got = receiver.receive(5000, 5000);
        QFAIL(qPrintable(QStringLiteral("a broken message was returned (%1 of %2 bytes)").arg(got.size()).arg(message.size())));
    } catch (const WireFormatError&) {
        threwWireFormat = true;
    } catch (const MwError& e) {
        threwConnection = e.code() == ConnectionFailed;
    }
    receiver.close();
    sent.get();
    QCOMPARE(threwWireFormat, wireFormat);
    QCOMPARE(threwConnection, !wireFormat);
    // A client would send its request again on a connection closed before the reply began.
    QVERIFY(!receiver.closedBeforeData());
}

void TestFrameChannel::replyCutOffIsNotSentAgain()
{
    // A client sends a request again only on a pooled connection the server closed before the
    // reply began. A reply that stops between two of its frames fails the call, and the client
    // does not connect again to repeat it. A relay between them passes the first reply and
    // three frames of the second, then closes.
    ListenSocket serverSocket, relaySocket;
    serverSocket.listen("127.0.0.1", 0);
    relaySocket.listen("127.0.0.1", 0);
    const Key key = deriveMasterKey("vomp");
    std::atomic<int> requests{0}, connections{0};
    std::atomic<bool> bigReply{false};
    auto server = std::async(std::launch::async, [&] {
        FrameChannel ch(TcpStream(acceptOne(serverSocket)), 64 << 20);
        try {
            ch.handshakeAsServer(key, 5000);
            for (;;) {
                ch.receive(5000, 5000);
                if (++requests == 1) {
                    ch.send(encodeReply(Reply::success(QVariant(QByteArray("first")))), 5000);
                } else {
                    bigReply = true;
                    ch.send(encodeReply(Reply::success(QVariant(randomBytes(10 * MessageChunkBytes)))), 5000);
                }
            }
        } catch (const MwError&) {
            // the relay closed the connection
        }
    });
    auto relay = std::async(std::launch::async, [&] {
        TcpStream client(acceptOne(relaySocket));
        ++connections;
        TcpStream upstream = TcpStream::connectTo("127.0.0.1", serverSocket.port(), 5000);
        std::thread up([&] {
            char buf[65536];
            try {
                for (;;)
                    upstream.writeAll(buf, client.readAtLeast(buf, 1, sizeof buf, 10000), 5000);
            } catch (const MwError&) {
            }
        });
        try {
            QByteArray greeting(30, Qt::Uninitialized);   // "ORVMW1" and the server's nonce
            upstream.readExact(greeting.data(), 30, 5000);
            client.writeAll(greeting.constData(), 30, 5000);
            // Whole frames only; the first reply has passed before the second request comes.
            for (int ofBigReply = 0; ofBigReply < 3;) {
                char header[FrameHeaderSize];
                upstream.readExact(header, FrameHeaderSize, 5000);
                quint32 length = 0;
                for (int i = 0; i < 4; ++i) length = (length << 8) | quint8(header[i]);
                QByteArray body(qsizetype(length & ~FrameMoreBit) - 8, Qt::Uninitialized);
                upstream.readExact(body.data(), size_t(body.size()), 5000);
                client.writeAll(header, FrameHeaderSize, 5000);
                client.writeAll(body.constData(), size_t(body.size()), 5000);
                if (bigReply)
                    ++ofBigReply;
            }
        } catch (const MwError&) {
        }
        client.shutdownRead();   // wakes the other direction's reader
        client.close();
        upstream.shutdownRead();
        upstream.close();
        up.join();
        // A connection made to send the request again is counted and closed.
        const int again = acceptOne(relaySocket, 1500);
        if (again >= 0) {
            ++connections;
            ::close(again);
        }
    });
    ClientOptions options;
    options.port = relaySocket.port();
    options.masterKey = key;
    options.connectTimeoutMs = 1000;
    ClientConnection connection;
    const QByteArray request = encodeRequest(Request{"S", "1", "F", {}, {}});
    QCOMPARE(decodeReply(connection.roundTrip(request, options)).value.toByteArray(), QByteArray("first"));
    try {
        connection.roundTrip(request, options);
        QFAIL("a reply cut off was returned");
    } catch (const MwError& e) {
        QCOMPARE(e.code(), int(ConnectionFailed));
    }
    relay.get();
    server.get();
    QCOMPARE(requests.load(), 2);
    QCOMPARE(connections.load(), 1);
}

QTEST_GUILESS_MAIN(TestFrameChannel)
#include "tst_frame_channel.moc"

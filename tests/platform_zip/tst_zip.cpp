// The ZIP writer and reader with LZMA entries, checked against an independent reader and
// writer (Python's zipfile): what we write it reads, what it writes we read, and damaged or
// hostile archives are refused.

#include "platform/zip/PackQueue.h"
#include "platform/zip/ZipError.h"
#include "platform/zip/ZipReader.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/ZipCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <future>

using namespace orv::zip;

namespace {

// Archives travel both ways between the classes under test and Python's zipfile, and are compared
// by entry order, name, size and content, mostly as SHA-256 hex digests. Sample contents reach an
// archive by two paths: from source files through ZipWriter::addFile, or in pieces through
// PackQueue entries that writeTo later puts into a ZipWriter. In both, finish() has to run before
// the archive is listed or read, and a queue entry has to be committed before writeTo can name it.
// The tests share no state, since those that touch files build their own temporary folder.
QByteArray sha(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(); }

void writeFile(const QString& path, const QByteArray& data)
{
    // QVERIFY and QCOMPARE in a helper return from the helper alone: the test is marked failed,
    // but by default its caller runs on.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty file, so callers have to
    // compare the result with contents that are not empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Contents that exercise the coder: empty, tiny, repetitive text past several blocks, noise.
QList<QPair<QString, QByteArray>> sampleFiles()
{
    QByteArray text;
    // Each line takes about 37 bytes in UTF-8, so the whole text is about 4.4 million bytes. The
    // counter differs on every line while the second number repeats after 97 lines.
    for (int i = 0; i < 120000; ++i)
        text += "\"" + QByteArray::number(i) + "\",\"Nhà làm việc số " + QByteArray::number(i % 97).toUpper() + "\",\r\n";
    // The 17 extra bytes keep the length off any round block size. The array starts uninitialized
    // because the loop below sets every byte.
    QByteArray noise(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator gen(42);
    for (char& c : noise)
        c = char(gen.bounded(256));
    // The order is part of the contract: tests take the text as element 2 and the noise as element
    // 3. The last name holds a folder and non-ASCII letters, so the encoding of names is tested
    // too.
    return {{"empty.data", {}}, {"one.data", "x"}, {"ts_dat.data", text}, {"noise.bin", noise},
            {"thư mục/bảng.data", "tiếng Việt"}};
}

}  // namespace

class TestZip : public QObject {
    Q_OBJECT
private slots:
    void pythonReadsWhatWeWrite_data();
    void pythonReadsWhatWeWrite();
    void packQueueKeepsTheOrder_data();
    void packQueueKeepsTheOrder();
    void packQueuePassesOnPackingErrors();
    void packQueueTakesEntriesFromSeveralWriters();
    void weReadWhatPythonWrites();
    void damagedArchivesAreRefused_data();
    void damagedArchivesAreRefused();
    void symbolicLinksAreRecognised();
};

void TestZip::pythonReadsWhatWeWrite_data()
{
    QTest::addColumn<bool>("zip64");
    QTest::newRow("plain") << false;
    QTest::newRow("zip64 records") << true;
}

// Writes the samples with addFile, then checks the archive twice: through Python's listing and
// through ZipReader. A mistake shared by our writer and reader would pass the second check but not
// the first.
void TestZip::pythonReadsWhatWeWrite()
{
    QFETCH(bool, zip64);
    QTemporaryDir dir;
    const auto files = sampleFiles();
    const QString archive = dir.filePath("TSKEZX01.Z");
    {
        // QSaveFile puts the data under the final name only on commit(), so the archive must be
        // finished and committed inside this block before Python opens it.
        QSaveFile out(archive);
        QVERIFY(out.open(QIODevice::WriteOnly));
        ZipWriter writer(out);
        writer.setAlwaysZip64(zip64);
        for (const auto& [name, data] : files) {
            // The source file is named by a hash because an entry name may hold a slash, and its
            // folder does not exist in the temporary directory. The name in the archive comes from
            // the first argument of addFile.
            const QString src = dir.filePath(QString::number(qHash(name)));
            writeFile(src, data);
            writer.addFile(name, src);
        }
        writer.finish();
        QVERIFY(out.commit());
    }
    const auto listed = testsupport::pythonZipList(archive);
    QCOMPARE(listed.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        QCOMPARE(listed[i].name, files[i].first);
        // 14 is the ZIP method number of LZMA. For that method, bit 1 of the flags (value 2) says
        // that the stream ends with an end marker.
        QCOMPARE(listed[i].method, 14);
        QVERIFY(listed[i].flags & 2);  // end marker
        QCOMPARE(listed[i].size, files[i].second.size());
        QCOMPARE(listed[i].sha256, sha(files[i].second));
    }
    // Text packs well; noise does not grow much.
    QVERIFY(QFileInfo(archive).size() < files[3].second.size() + files[2].second.size() / 5);

    // Entries are read by index, so this also checks that the directory keeps the order of the
    // addFile calls.
    ZipReader reader(archive);
    QCOMPARE(reader.entries().size(), files.size());
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(sha(reader.read(i)), sha(files[i].second));
}

namespace {

/// Writes `data` into a new entry of `queue` in pieces of uneven sizes, then commits it.
void streamEntry(PackQueue& queue, const QString& name, const QByteArray& data)
{
    const auto entry = queue.open(name);
    qsizetype at = 0;
    // The sizes add up to 1,355,789 bytes, so the text of 4.4 million bytes still has a remainder
    // after the loop. For shorter data the minimum falls to 0: "x" is written as 1 byte and then
    // four empty writes, each of which must return 0 and not an error.
    for (qsizetype step : {1, 7, 300 * 1024, 5, 1 << 20}) {
        const qsizetype n = std::min(step, data.size() - at);
        QCOMPARE(entry->write(data.constData() + at, n), n);
        at += n;
    }
    // Writes what the steps left over, which is an empty array for the short samples.
    QCOMPARE(entry->write(data.mid(at)), data.size() - at);
    entry->commit();
}

/// Writes the entries `order` of `queue` into the archive `path` and lists it through Python.
QList<testsupport::ZipCheckEntry> packedListing(PackQueue& queue, const QString& path, const QStringList& order)
{
    QFile out(path);
    // QVERIFY cannot be used here: it returns without a value, and this function must return a
    // list. An exception that leaves a test function fails the test.
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(out.errorString().toStdString());
    ZipWriter writer(out);
    queue.writeTo(writer, order);
    // finish() and close() come before the listing, because Python opens the file by its path and
    // needs the complete archive on disk.
    writer.finish();
    out.close();
    return testsupport::pythonZipList(path);
}

}  // namespace

void TestZip::packQueueKeepsTheOrder_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("niceLength");
    QTest::newRow("default preset") << int(orv::zip::DefaultLzmaPreset) << 0 << 0;
    QTest::newRow("first candidate, short matches") << 0 << 1 << 16;
}

// Commits the entries in one order and writes them in the reverse one, so the archive can match
// only if writeTo follows the list it is given and not the order of packing.
void TestZip::packQueueKeepsTheOrder()
{
    QFETCH(int, preset);
    QFETCH(int, depth);
    QFETCH(int, niceLength);
    QTemporaryDir dir;
    auto files = sampleFiles();
    // More text than the queue holds at once: the writer must wait for the packers.
    files.append({"haomon.data", files[2].second.repeated(5)});
    // Guards the premise of the test: the repeated text is about 22 million bytes. If MaxHeldBytes
    // grew beyond that, the writer would no longer have to wait and the test would prove less.
    QVERIFY(files.last().second.size() > PackQueue::MaxHeldBytes);
    PackQueue queue(dir.path(), orv::zip::LzmaLevel(preset, std::uint32_t(depth), std::uint32_t(niceLength)));
    QStringList order;
    for (const auto& [name, data] : files) {
        streamEntry(queue, name, data);
        // Prepending reverses the order: of the six files, haomon.data comes first in the archive
        // and empty.data last.
        order.prepend(name);
    }
    // An entry given up leaves the one committed before it under that name.
    {
        // The entry is destroyed at the end of the block without commit(). The size and digest of
        // one.data below must still be those of "x".
        const auto dropped = queue.open("one.data");
        QVERIFY(dropped->write("not this") == 8);
    }
    const auto listed = packedListing(queue, dir.filePath("queue.zip"), order);
    QCOMPARE(listed.size(), order.size());
    // More files than packers: an encoder packs several, each whole and unchanged.
    QVERIFY(files.size() > PackQueue::MaxPackers);
    // Index i of the archive belongs to files[order.size() - 1 - i]. With six files, i = 0 is
    // files[5], haomon.data, and i = 4 is files[1], one.data.
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(listed[i].name, order[i]);
        QCOMPARE(listed[i].method, 14);
        QCOMPARE(listed[i].size, files[order.size() - 1 - i].second.size());
        QCOMPARE(listed[i].sha256, sha(files[order.size() - 1 - i].second));
    }
    QFile out(dir.filePath("other.zip"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    ZipWriter writer(out);
    // A name that was never queued must raise ZipError at once; it must not be skipped or waited
    // for.
    QVERIFY_THROWS_EXCEPTION(ZipError, queue.writeTo(writer, {"never-queued.data"}));
}

void TestZip::packQueueTakesEntriesFromSeveralWriters()
{
    // One entry more than there are packers, written from threads of their own. The last one
    // waits for a packer while it fills the queue's whole allowance; the entries being packed
    // must still get their text through, or nothing would ever free a packer for it.
    QTemporaryDir dir;
    PackQueue queue(dir.path(), 0);
    constexpr int Entries = PackQueue::MaxPackers + 1;
    std::vector<std::unique_ptr<PackQueue::Entry>> entries;
    // Sized before any thread starts, so the elements never move while the threads read them.
    std::vector<QByteArray> texts(Entries);
    for (int e = 0; e < Entries; ++e) {
        entries.push_back(queue.open(QString("bang%1.data").arg(e)));
        QByteArray& text = texts[size_t(e)];
        // The last text is a quarter larger than the allowance, so its writer can pass
        // MaxHeldBytes; the others get 1 MiB. The loop appends whole lines, so a text may end
        // slightly above its size.
        const qsizetype size = e + 1 == Entries ? PackQueue::MaxHeldBytes * 5 / 4 : qsizetype(1) << 20;
        for (int i = 0; text.size() < size; ++i)
            text += "\"" + QByteArray::number(e) + "\",\"Máy tính " + QByteArray::number(qint64(i) * 7919 % 100003) + "\",\r\n";
    }
    // Each thread reports into its own slot, and the test thread compares the slots at the end. No
    // test macro runs inside the threads.
    std::vector<QString> errors(Entries);
    std::atomic<qsizetype> lastWritten{0};
    const auto write = [&](int e) {
        try {
            const QByteArray& data = texts[size_t(e)];
            // mid() shortens the last piece to what is left, so the loop needs no special case for
            // the end.
            for (qsizetype at = 0; at < data.size(); at += 64 * 1024) {
                if (entries[size_t(e)]->write(data.mid(at, 64 * 1024)) < 0)
                    throw std::runtime_error(entries[size_t(e)]->errorString().toStdString());
                // Counted only after write() has returned, so the value shows how far the last
                // writer really got. Its final value may exceed the text by less than 64 KiB.
                if (e + 1 == Entries)
                    lastWritten = at + 64 * 1024;
            }
            entries[size_t(e)]->commit();
        } catch (const std::exception& ex) {
            errors[size_t(e)] = QString::fromLocal8Bit(ex.what());
        }
    };
    std::vector<std::future<void>> writers;
    writers.push_back(std::async(std::launch::async, write, Entries - 1));
    // The other writers start only once the last one has passed the allowance; otherwise their
    // entries could finish first and the waiting would not be tested.
    QTRY_VERIFY_WITH_TIMEOUT(lastWritten.load() >= PackQueue::MaxHeldBytes, 30000);
    for (int e = 0; e + 1 < Entries; ++e)
        writers.push_back(std::async(std::launch::async, write, e));
    // The destructor of a future made by std::async blocks until its thread ends, so a normal test
    // failure would hang here for good. qFatal ends the process instead.
    for (auto& w : writers)
        if (w.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            qFatal("the pack queue's writers wait on each other");
    // The threads reach the entries through the lambda's references, so they are released only
    // after every future is ready.
    entries.clear();
    QStringList order;
    for (int e = 0; e < Entries; ++e) {
        QCOMPARE(errors[size_t(e)], QString());
        order.append(QString("bang%1.data").arg(e));
    }
    const auto listed = packedListing(queue, dir.filePath("writers.zip"), order);
    QCOMPARE(listed.size(), Entries);
    for (int e = 0; e < Entries; ++e) {
        QCOMPARE(listed[e].name, order[e]);
        QCOMPARE(listed[e].sha256, sha(texts[size_t(e)]));
    }
}

void TestZip::packQueuePassesOnPackingErrors()
{
    QTemporaryDir dir;
    // The bodies' folder is gone: the packer cannot begin, and the entry must fail on the
    // write, at the commit or at the latest when the archive is written, never pass as packed.
    PackQueue queue(dir.filePath("gone"));
    const QByteArray text = sampleFiles()[2].second;
    QFile out(dir.filePath("a.zip"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    ZipWriter writer(out);
    bool failed = false;
    try {
        const auto entry = queue.open("ts_dat.data");
        // Packing runs beside the writes, so the error may not be known on the first one. Up to
        // eight writes, about 35 million bytes, are tried, and the first short one ends the loop.
        for (int i = 0; i < 8 && !failed; ++i)
            failed = entry->write(text) != text.size();
        // Whichever step reports the failure, its message must contain the folder's name, so the
        // user can see which path is missing.
        if (failed)
            QVERIFY(entry->errorString().contains("gone"));
        else
            entry->commit();
        if (!failed)
            queue.writeTo(writer, {"ts_dat.data"});
    } catch (const ZipError& e) {
        failed = true;
        QVERIFY2(e.message().contains("gone"), qPrintable(e.message()));
    }
    QVERIFY(failed);
    // The queue goes on packing other entries.
    QVERIFY(QDir().mkpath(dir.filePath("gone")));
    // The same queue is used again once its folder exists. An error still kept from the failed
    // entry would throw here and fail the test.
    streamEntry(queue, "one.data", "x");
    queue.writeTo(writer, {"one.data"});
}

void TestZip::weReadWhatPythonWrites()
{
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; i < 5000; ++i)
        text += "dòng " + QByteArray::number(i) + "\r\n";
    QJsonArray spec;
    // The ZIP methods here are 0 for stored, 8 for deflate and 14 for LZMA.
    for (int method : {0, 8, 14})
        spec.append(QJsonObject{{"name", QString("m%1.txt").arg(method)}, {"method", method}, {"data", QString::fromUtf8(text)}});
    const QString archive = dir.filePath("py.zip");
    testsupport::pythonZipMake(archive, spec);
    ZipReader reader(archive);
    QCOMPARE(reader.entries().size(), 3);
    // Makes sure Python really deflated this entry, so that read() is not merely copying stored
    // bytes. The cast gives QCOMPARE two values of one type.
    QCOMPARE(reader.entries()[1].method, std::uint16_t(8));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(reader.read(i), text);
    // Extraction to a file is checked apart from read(), with the entry found by name and not by
    // index.
    reader.extractToFile(reader.indexOf("m14.txt"), dir.filePath("out.txt"));
    QCOMPARE(readFile(dir.filePath("out.txt")), text);
}

void TestZip::damagedArchivesAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a byte of a body") << "body";
    QTest::newRow("cut before the directory") << "cut";
    QTest::newRow("not a zip") << "text";
    QTest::newRow("empty file") << "empty";
}

void TestZip::damagedArchivesAreRefused()
{
    QFETCH(QString, damage);
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    QByteArray data;
    // Gives nearly 100,000 bytes of numbers that do not repeat within the first 10,007, so the
    // packed body stays well over the 200 bytes that the "body" case skips.
    for (int i = 0; i < 20000; ++i)
        data += QByteArray::number(i * 7919 % 10007) + ",";
    writeFile(src, data);
    const QString archive = dir.filePath("a.zip");
    {
        QFile out(archive);
        QVERIFY(out.open(QIODevice::WriteOnly));
        ZipWriter writer(out);
        writer.addFile("a.data", src);
        writer.finish();
    }
    QByteArray bytes = readFile(archive);
    // A local header has 30 fixed bytes and then the name, 6 bytes for "a.data", so the changed
    // byte lies about 200 bytes into the body. XOR with a value other than zero always changes it.
    // Cutting the file in half removes the directory, which a ZIP keeps at its end.
    if (damage == "body")
        bytes[30 + 6 + 200] = char(bytes[30 + 6 + 200] ^ 0x5a);
    else if (damage == "cut")
        bytes.truncate(bytes.size() / 2);
    else if (damage == "text")
        bytes = "\"@@FILE VERSION@@\",\"251\"\r\n";
    else
        bytes.clear();
    writeFile(archive, bytes);
    // The refusal may come from the constructor or from the extraction, so both stand in the try
    // block. Any exception other than ZipError escapes and fails the test.
    try {
        ZipReader reader(archive);
        reader.extractToFile(0, dir.filePath("out"));
        QFAIL("a damaged archive was read");
    } catch (const ZipError& e) {
        QVERIFY(!e.message().isEmpty());
    }
    // A refused extraction must leave no partial output behind, even when the damage only shows
    // while the body is being unpacked.
    QVERIFY(!QFile::exists(dir.filePath("out")));
}

void TestZip::symbolicLinksAreRecognised()
{
    QTemporaryDir dir;
    // The link's target is stored as the entry's data. Nothing is extracted here; only the flag in
    // the entry list is checked.
    const QString archive = dir.filePath("link.zip");
    testsupport::pythonZipMake(archive, QJsonArray{QJsonObject{{"name", "plain.txt"}, {"data", "a"}},
                                                   QJsonObject{{"name", "link"}, {"data", "/etc/passwd"}, {"symlink", true}}});
    ZipReader reader(archive);
    QVERIFY(!reader.entries()[0].isSymLink());
    QVERIFY(reader.entries()[1].isSymLink());
}

QTEST_GUILESS_MAIN(TestZip)
#include "tst_zip.moc"

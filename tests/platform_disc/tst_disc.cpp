// The libburn burner on "stdio:" pseudo-drives: a file written as the root entry of a Joliet
// image, the job's events in order on the burner's thread, the track read back and compared,
// and the refusals of the project.

#include "platform/disc/LibburnBurner.h"

#include "tests/support/DiscImage.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace orv::disc;

// One temporary folder serves every slot, so each slot uses file names of its own. Sharing a name
// would let one test read or overwrite another's image.
class TestDisc : public QObject {
    Q_OBJECT
private slots:
    void pseudoDrivesAreListedAndReady();
    void systemScanEndsBeforeTheListIsRead();
    void burnWritesTheFileAndVerifiesIt();
    void projectRefusesFoldersAndMissingFiles_data();
    void projectRefusesFoldersAndMissingFiles();
    void burnWithoutDeviceFails();
    void trackDifferingFromTheImageFailsVerification();

private:
    QTemporaryDir m_dir;
};

void TestDisc::pseudoDrivesAreListedAndReady()
{
    const QString image = m_dir.filePath("list.iso");
    // With false, only the address given here ends up in the list, so the count below is exactly 1
    // on any machine.
    LibburnBurner burner({"stdio:" + image}, false);
    QVERIFY2(burner.activate(), qPrintable(burner.lastErrorText()));
    QVERIFY(burner.getDevices());
    QCOMPARE(burner.deviceCount(), 1);
    // Devices are numbered from 1. With one entry, 1 is the first and last valid number, and 2
    // must be answered with false.
    QCOMPARE(burner.devicesEntry(1), "stdio:" + image);
    QCOMPARE(burner.device(1).shortName, QStringLiteral("list.iso"));
    QCOMPARE(burner.burningDeviceCount(), 1);
    QVERIFY(burner.deviceReady(1));
    QVERIFY(!burner.deviceReady(2));
}

void TestDisc::systemScanEndsBeforeTheListIsRead()
{
    // The machine's own drives (none, on most test machines) before the pseudo-drive. The
    // scan has ended when the list is read: the drive table is free again for the next scan,
    // which finds the same drives.
    const QString image = m_dir.filePath("scan.iso");
    LibburnBurner burner({"stdio:" + image}, true);
    QVERIFY2(burner.activate(), qPrintable(burner.lastErrorText()));
    QVERIFY2(burner.getDevices(), qPrintable(burner.lastErrorText()));
    // The count depends on the machine, but the pseudo-drive comes last, so the count is also its
    // number. With two real drives, found is 3 and entry 3 is the pseudo-drive.
    const int found = burner.deviceCount();
    QVERIFY(found >= 1);
    QCOMPARE(burner.devicesEntry(found), "stdio:" + image);
    // A repeated scan replaces the list. If it appended instead, or if drives stayed held from the
    // scan before, the count would drift away from found.
    for (int again = 0; again < 3; ++again) {
        QVERIFY2(burner.getDevices(), qPrintable(burner.lastErrorText()));
        QCOMPARE(burner.deviceCount(), found);
    }
    QVERIFY(burner.deviceReady(found));
}

void TestDisc::burnWritesTheFileAndVerifiesIt()
{
    const QString source = m_dir.filePath("TS10DV01.Z");
    // 3,145,851 bytes fill 1,536 blocks of 2,048 bytes and leave 123 over, so the last block is
    // only partly used and the exact length must survive. The loop below writes every byte, so
    // starting uninitialized is fine.
    QByteArray payload(3 * 1024 * 1024 + 123, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(7);
    for (char& c : payload)
        c = char(gen.bounded(256));
    {
        // The inner scope closes the file, which flushes it to disk before the burner is given its
        // path.
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(payload);
    }
    const QString image = m_dir.filePath("disc.iso");
    LibburnBurner burner({"stdio:" + image}, false);
    QVERIFY(burner.activate());
    QVERIFY(burner.getDevices());
    burner.burnDevice = 1;
    burner.volumeLabel = "SAOLUU";
    QVERIFY(burner.addFile(source, "\\", "TS10DV01.Z"));
    QVERIFY2(burner.prepare(), qPrintable(burner.lastErrorText()));

    QStringList events;
    QList<QThread*> threads;
    auto note = [&](const QString& e) {
        events << e;
        threads << QThread::currentThread();
    };
    double lastPercent = -1;
    connect(&burner, &Burner::fileBurning, this, [&](const QString& n) { note("burning " + n); });
    // Progress updates only lastPercent and the thread list. As entries in events they would break
    // the exact comparison with five strings below.
    connect(&burner, &Burner::progress, this, [&](double p, int, int, qint64, qint64, int) {
        lastPercent = p;
        threads << QThread::currentThread();
    });
    connect(&burner, &Burner::burnDone, this, [&](const QString& e) { note("burnDone " + e); });
    connect(&burner, &Burner::verifyStarted, this, [&] { note("verifyStarted"); });
    connect(&burner, &Burner::fileVerifying, this, [&](const QString& n) { note("verifying " + n); });
    connect(&burner, &Burner::verifyError, this, [&](const QString& n, const QString& e) { note("verifyError " + n + e); });
    connect(&burner, &Burner::verifyDone, this, [&](int n) { note(QStringLiteral("verifyDone %1").arg(n)); });
    // The spy is set up before burn starts, so it cannot miss the signal. The wait further down
    // runs the event loop, where signals queued from another thread are delivered.
    QSignalSpy done(&burner, &Burner::jobDone);
    QVERIFY2(burner.burn(), qPrintable(burner.lastErrorText()));
    QVERIFY(burner.isBusy());
    QVERIFY(done.wait(120000));
    QVERIFY(!burner.isBusy());
    // The count is checked first because this form prints the whole list, which shows at once
    // which event is missing or extra.
    QVERIFY2(events.size() == 5, qPrintable(events.join(" | ")));
    // The blank after "burnDone" is followed by the error text, empty on success. The 0 after
    // "verifyDone" is the number of files that differed.
    QCOMPARE(events, QStringList({"burning TS10DV01.Z", "burnDone ", "verifyStarted", "verifying TS10DV01.Z", "verifyDone 0"}));
    QCOMPARE(lastPercent, 100.0);
    for (QThread* t : threads)
        QCOMPARE(t, QThread::currentThread());

    // The image is read back by the test's own reader, so the result does not rest on the burner's
    // verification alone.
    const testsupport::DiscImage disc = testsupport::readDiscImage(image);
    QVERIFY2(disc.error.isEmpty(), qPrintable(disc.error));
    QCOMPARE(disc.volumeId, QStringLiteral("SAOLUU"));
    QCOMPARE(disc.rootNames, QStringList{"TS10DV01.Z"});
    const QByteArray back = testsupport::readDiscFile(image, "TS10DV01.Z");
    QCOMPARE(back.size(), payload.size());
    QVERIFY(back == payload);
}

void TestDisc::projectRefusesFoldersAndMissingFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    // The first three rows use a source that exists, so only the folder or the name can be the
    // cause of the refusal. The last row turns this round: folder and name are acceptable and the
    // source is missing.
    QTest::newRow("sub folder") << "\\data\\" << "a.Z" << true;
    QTest::newRow("name with folder") << "\\" << "sub/a.Z" << true;
    QTest::newRow("parent") << "/" << ".." << true;
    QTest::newRow("missing file") << "\\" << "a.Z" << false;
}

void TestDisc::projectRefusesFoldersAndMissingFiles()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, exists);
    const QString source = m_dir.filePath(exists ? "present.Z" : "absent.Z");
    if (exists) {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Neither a device nor activate is needed for addFile to judge its arguments.
    LibburnBurner burner({}, false);
    QVERIFY(!burner.addFile(source, folder, name));
    QVERIFY(burner.lastErrorCode() != 0);
    QVERIFY(!burner.lastErrorText().isEmpty());
    // A refused file must leave no half-added entry behind.
    QVERIFY(burner.projectFiles().isEmpty());
    QVERIFY(!burner.prepare());
}

void TestDisc::burnWithoutDeviceFails()
{
    LibburnBurner burner({}, false);
    QVERIFY(burner.activate());
    // An empty list is not an error for getDevices. The failure comes only from burn, which must
    // leave a text to show and must not stay busy.
    QVERIFY(burner.getDevices());
    QCOMPARE(burner.deviceCount(), 0);
    burner.burnDevice = 1;
    QVERIFY(!burner.burn());
    QVERIFY(!burner.lastErrorText().isEmpty());
    QVERIFY(!burner.isBusy());
}

void TestDisc::trackDifferingFromTheImageFailsVerification()
{
    const QString source = m_dir.filePath("small.Z");
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(200000, 'a'));
    }
    // The image is made in a temporary folder of this test alone, so it is the one found below.
    const QString temp = m_dir.filePath("temp");
    QVERIFY(QDir().mkpath(temp));
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.toLocal8Bit());
    // The QVERIFY and QCOMPARE macros return from the function when they fail, so a guard is
    // needed to put the variable back on each way out.
    auto restoreTemp = qScopeGuard([&] { qputenv("TMPDIR", savedTemp); });
    LibburnBurner burner({"stdio:" + m_dir.filePath("bad.iso")}, false);
    QVERIFY(burner.activate());
    QVERIFY(burner.getDevices());
    burner.burnDevice = 1;
    QVERIFY(burner.addFile(source, "/", "small.Z"));
    QVERIFY(burner.prepare());
    // The prepared image changes on its way to the disc (a bad source read, a bad medium).
    const QStringList images = QDir(temp).entryList({"orvakez-disc-*.iso"}, QDir::Files);
    // Checked before images.first() below, which needs a list that is not empty.
    QCOMPARE(images.size(), 1);
    QFile image(QDir(temp).filePath(images.first()));
    QVERIFY(image.open(QIODevice::ReadWrite));
    // Sixteen bytes are overwritten in place, 4,096 before the end. The length stays the same, so
    // only a comparison of content can notice the change.
    QVERIFY(image.seek(image.size() - 4096));
    image.write(QByteArray(16, 'X'));
    // Closing flushes the change, so burn reads the altered image.
    image.close();
    QSignalSpy errors(&burner, &Burner::verifyError);
    QSignalSpy verified(&burner, &Burner::verifyDone);
    QSignalSpy done(&burner, &Burner::jobDone);
    QVERIFY(burner.burn());
    QVERIFY(done.wait(60000));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("small.Z"));
    // One differing file gives 1 here, where the clean burn above gives 0. The job still runs to
    // jobDone: a mismatch is reported and does not leave it hanging.
    QCOMPARE(verified.at(0).at(0).toInt(), 1);
}

// The guiless main provides an event loop without needing a display. The moc file is included
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDisc)
#include "tst_disc.moc"

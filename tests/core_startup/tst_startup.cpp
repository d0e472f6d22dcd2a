/*
 * Tests the steps a program start goes through: number and date formats, the single-instance
 * claim, writing the carried files to the program folder, registering fonts and reading
 * server.txt. Formats are applied once for the process, before the first test. The file tests
 * build a fresh temporary folder, plant what an earlier run or the user could have left there,
 * call the code and compare the result. Folder names carry a trailing slash, since paths are made
 * by plain concatenation.
 */
#include "core/ProgramFonts.h"
#include "core/ProgramFormats.h"
#include "core/ServerFile.h"
#include "core/SingleInstance.h"
#include "core/StartupFiles.h"

#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <stdexcept>

namespace {

// Gives empty bytes for a file that cannot be opened as well as for an empty one, so a missing
// file shows up as a failed comparison with non-empty content.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder must already exist, as open() does not create it. A failed QVERIFY returns from this
// helper only; the calling test is marked as failed but goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString folderOf(const QTemporaryDir& dir)
{
    return dir.path() + QLatin1Char('/');
}

}  // namespace

class TstStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ProgramFormats::Apply(); }

    void formatsReachEditors();
    void secondInstanceHandsOverToTheFirst();
    void staleSocketDoesNotBlockTheFirstInstance();
    void startupFilesWithoutMarker();
    void startupFilesKeepExistingFonts();
    void developerMarkerWritesOnlyTheUpdater();
    void failedWriteNamesTheFileAndStops();
    void fontsRegisteredOnlyWhenFamilyMissing();
    void serverFile_data();
    void serverFile();
};

void TstStartup::formatsReachEditors()
{
    QVERIFY(ProgramFormats::InEffect());
    QCOMPARE(QLocale().toString(1234567.5, 'f', 2), QStringLiteral("1.234.567,50"));
    // 4 March tells day from month: swapped, it would read 03/04/2026.
    QCOMPARE(QLocale().toString(QDate(2026, 3, 4), QLocale::ShortFormat), QStringLiteral("04/03/2026"));

    QDateEdit date(QDate(2026, 12, 31));
    QCOMPARE(date.displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(date.text(), QStringLiteral("31/12/2026"));
    QDoubleSpinBox number;
    // The default maximum of 99.99 would clamp 1234.5, and no thousands separator would show.
    number.setRange(0, 1e9);
    number.setGroupSeparatorShown(true);
    number.setValue(1234.5);
    QCOMPARE(number.text(), QStringLiteral("1.234,50"));
    QVERIFY(ProgramFormats::CurrencyString().isEmpty());
}

void TstStartup::secondInstanceHandsOverToTheFirst()
{
    const QString key = QStringLiteral("orvakez-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(key);
    QVERIFY(first.Claim());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);

    // The second instance runs its blocking hand-over on a thread of its own, as a second
    // process would, while this loop lets the first one answer.
    std::atomic<int> secondClaimed{-1};
    QThread* second = QThread::create([&] {
        SingleInstance other(key);
        secondClaimed = other.Claim() ? 1 : 0;
    });
    second->start();
    // QTRY keeps the event loop turning, which the first instance needs to answer; a plain wait()
    // on the thread would block it.
    QTRY_VERIFY_WITH_TIMEOUT(second->isFinished(), 10000);
    delete second;
    // 0 is a refused claim; -1 would mean that the thread stored no result.
    QCOMPARE(secondClaimed.load(), 0);
    QTRY_COMPARE(raised.count(), 1);
}

void TstStartup::staleSocketDoesNotBlockTheFirstInstance()
{
    const QString key = QStringLiteral("orvakez-stale-%1").arg(QCoreApplication::applicationPid());
    // A socket file with nobody listening, as a crashed instance leaves it.
    const QString path = QDir::tempPath() + QLatin1Char('/') + key;
    writeFile(path, "x");
    SingleInstance first(key);
    QVERIFY(first.Claim());
}

void TstStartup::startupFilesWithoutMarker()
{
    QTemporaryDir dir;
    const QString app = folderOf(dir);
    QDir().mkpath(app + "REPORTS");
    // Old content is planted in a layout and in the updater to show that both are overwritten,
    // unlike fonts, which are kept when present.
    writeFile(app + "REPORTS/B1A.FR3", "edited locally");
    writeFile(app + "UPORVAKEZ.EXE", "old updater");

    StartupFiles::WriteAll(app);

    QCOMPARE(StartupFiles::LayoutsAndTemplates().size(), size_t(38));
    for (const auto& e : StartupFiles::LayoutsAndTemplates())
        QCOMPARE(readFile(app + e.target), StartupFiles::ResourceBytes(e.resource));
    // This layout belongs in the program folder itself and not under REPORTS.
    QVERIFY(QFile::exists(app + "BKNHAPVT.FR3"));
    QVERIFY(!QFile::exists(app + "REPORTS/BKNHAPVT.FR3"));
    QVERIFY(readFile(app + "REPORTS/B1A.FR3").contains("<report>"));
    QCOMPARE(readFile(app + "UPORVAKEZ.EXE"), StartupFiles::ResourceBytes("MYEXE"));
    QCOMPARE(StartupFiles::ExistingFontFiles(app).size(), 4);
    // The carried regular face is the real font, not a stand-in.
    const int id = QFontDatabase::addApplicationFont(app + "FONTS/ZOBFONT.ttf");
    QVERIFY(id >= 0);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id).value(0), ProgramFonts::FamilyName());
    // Application fonts stay registered for the whole process, so a leftover would count towards
    // the styles checked in fontsRegisteredOnlyWhenFamilyMissing().
    QFontDatabase::removeApplicationFont(id);
}

void TstStartup::startupFilesKeepExistingFonts()
{
    QTemporaryDir dir;
    const QString app = folderOf(dir);
    QDir().mkpath(app + "FONTS");
    writeFile(app + "FONTS/ZOBFONT_B.ttf", "the user's own");
    StartupFiles::WriteAll(app);
    QCOMPARE(readFile(app + "FONTS/ZOBFONT_B.ttf"), QByteArray("the user's own"));
    // This face was absent, so it is still written: the choice is made per file, not per folder.
    QCOMPARE(readFile(app + "FONTS/ZOBFONT_I.ttf"), StartupFiles::ResourceBytes("FONT04"));
}

void TstStartup::developerMarkerWritesOnlyTheUpdater()
{
    QTemporaryDir dir;
    const QString app = folderOf(dir);
    // The marker works by its presence; the file has no content.
    writeFile(app + StartupFiles::DeveloperMarkerName, "");
    QVERIFY(StartupFiles::HasDeveloperMarker(app));
    StartupFiles::WriteAll(app);
    QVERIFY(QFile::exists(app + "UPORVAKEZ.EXE"));
    QVERIFY(QDir(app + "XLS").exists());
    QVERIFY(QDir(app + "XLS").isEmpty());
    QVERIFY(!QDir(app + "REPORTS").exists());
    QVERIFY(!QDir(app + "FONTS").exists());
    QVERIFY(!QFile::exists(app + "BKNHAPVT.FR3"));
}

void TstStartup::failedWriteNamesTheFileAndStops()
{
    QTemporaryDir dir;
    const QString app = folderOf(dir);
    // A folder where a layout file belongs cannot be replaced by the file.
    QDir().mkpath(app + "REPORTS/B3A.FR3/inside");
    try {
        StartupFiles::WriteAll(app);
        QFAIL("no error for a layout that cannot be written");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("REPORTS/B3A.FR3"), e.what());
    }
    // The write order is visible here: B1A comes before the blocked B3A and is on disk, while BBKK
    // and the fonts come later and are not reached.
    QVERIFY(QFile::exists(app + "REPORTS/B1A.FR3"));
    QVERIFY(!QFile::exists(app + "REPORTS/BBKK.FR3"));
    QVERIFY(!QDir(app + "FONTS").exists());
}

void TstStartup::fontsRegisteredOnlyWhenFamilyMissing()
{
    QTemporaryDir dir;
    const QString app = folderOf(dir);
    StartupFiles::WriteAll(app);
    const QStringList files = StartupFiles::ExistingFontFiles(app);

    // A family the system has: nothing registered, nothing to remove.
    const QString present = QFontDatabase::families().value(0);
    QVERIFY(!present.isEmpty());
    ProgramFonts already;
    QVERIFY(!already.RegisterIfMissing(files, present));
    QVERIFY(!already.added());

    // A family the system lacks: all four files registered for this run, then removed.
    const QString missing = QStringLiteral("Orvakez Missing Family");
    QVERIFY(!ProgramFonts::IsInstalled(missing));
    ProgramFonts fonts;
    // The lookup uses the name passed in, not the family inside the files, so a made-up name
    // forces registration; the faces then appear under FamilyName().
    QVERIFY(fonts.RegisterIfMissing(files, missing));
    QVERIFY(fonts.added());
    QVERIFY(QFontDatabase::styles(ProgramFonts::FamilyName()).size() >= 4);
    fonts.Remove();
    QVERIFY(!fonts.added());

    // A file the font database refuses is named in the error.
    writeFile(app + "FONTS/broken.ttf", "not a font");
    ProgramFonts broken;
    try {
        // The good file comes first, so the failure strikes after one usable font; added() must
        // still end up false.
        broken.RegisterIfMissing({files.value(0), app + "FONTS/broken.ttf"}, missing);
        QFAIL("a broken font file was accepted");
    } catch (const std::runtime_error& e) {
        QVERIFY(QString::fromUtf8(e.what()).contains("broken.ttf"));
    }
    QVERIFY(!broken.added());
}

void TstStartup::serverFile_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::addColumn<bool>("broken");
    QTest::addColumn<QString>("serverip");
    QTest::addColumn<QString>("pathTail");

    // In this row pathTail is appended to the program folder; in the rows with a file it is the
    // whole expected path.
    QTest::newRow("no file") << QByteArray() << false << "localhost" << "DATA/";
    QTest::newRow("both filled") << QByteArray("SERVERIP:10.0.0.5\nSERVERPATH:/srv/data\n") << false
                                 << "10.0.0.5" << "/srv/data/";
    QTest::newRow("path without ip") << QByteArray("SERVERPATH:/srv/data\n") << true << "" << "/srv/data/";
    QTest::newRow("ip without path") << QByteArray("SERVERIP:10.0.0.5\n") << true << "10.0.0.5" << "";
    // Spaces count as blank, yet they are kept untrimmed in serverip.
    QTest::newRow("blank ip value") << QByteArray("SERVERIP:   \nSERVERPATH:/srv\n") << true << "   " << "/srv/";
    QTest::newRow("later line wins") << QByteArray("SERVERIP:a\nSERVERIP:b\nSERVERPATH:p\n") << false << "b" << "p/";
    // The last SERVERPATH line replaces p with nothing, so the path gets no slash and the file
    // counts as broken.
    QTest::newRow("later blank line breaks") << QByteArray("SERVERIP:a\nSERVERPATH:p\nSERVERPATH:\n") << true << "a" << "";
    // A lone newline, because empty content would mean that no file is written.
    QTest::newRow("empty file") << QByteArray("\n") << true << "" << "";
}

void TstStartup::serverFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, broken);
    QFETCH(QString, serverip);
    QFETCH(QString, pathTail);
    QTemporaryDir dir;
    const QString app = folderOf(dir);
    if (!content.isEmpty())
        writeFile(app + "server.txt", content);
    const ServerFile file = ServerFile::Read(app);
    QCOMPARE(file.broken, broken);
    QCOMPARE(file.localhost, content.isEmpty());
    QCOMPARE(file.serverip, serverip);
    if (content.isEmpty())
        QCOMPARE(file.serverpath, app + pathTail);
    else
        QCOMPARE(file.serverpath, pathTail);
}

QTEST_MAIN(TstStartup)

#include "tst_startup.moc"

// The online update against a local HTTP server in the test: version comparison, the
// package of each mode, a good signed package installed with the updater started and the
// quit called, and every kind of bad package, signature or transfer refused with the program
// folder left as it was.

#include "maintenance/VersionCompare.h"
#include "maintenance/update.h"

#include "core/TSDMD.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/Screens.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

#include <memory>

namespace {

/// Serves the files of a folder under "/download/UPGRADE/"; a missing file gets 404; a file
/// named in `cut` is sent half-way with its full length announced, then the connection is
/// closed. Records every requested path.
class UpdateServer : public QObject {
public:
    // Listening without a port number lets the system pick a free one, so port() has a value only
    // after construction. The server shares the test's thread and answers only while the event
    // loop runs.
    explicit UpdateServer(const QString& folder) : m_folder(folder)
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may cover several waiting sockets, so the queue is drained
            // each time.
            while (QTcpSocket* s = m_server.nextPendingConnection())
                serve(s);
        });
    }
    quint16 port() const { return m_server.serverPort(); }

    QStringList requests;
    // Matched against the last part of the path, so entries are bare file names. It is read at
    // each request and can be filled after the server has started.
    QStringList cut;

private:
    // Handles one request per connection: every reply announces "Connection: close" and the socket
    // is then shut.
    void serve(QTcpSocket* socket)
    {
        // Collects the request across readyRead signals, since the header may arrive in pieces. It
        // lives until the socket disconnects, where both are released.
        auto* buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (!buffer->contains("\r\n\r\n"))
                return;
            // The request line has the form "GET /path HTTP/1.1", so the second piece between
            // blanks is the path.
            const QByteArray path = buffer->split(' ').value(1);
            requests << QString::fromUtf8(path);
            const QString name = QString::fromUtf8(path).section('/', -1);
            QFile f(QDir(m_folder).filePath(name));
            if (!path.startsWith("/download/UPGRADE/") || !f.open(QIODevice::ReadOnly)) {
                socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nNot Found");
            } else {
                const QByteArray body = f.readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
                // The header above has already announced the full size. For a cut file of 1000
                // bytes the client is promised 1000 and receives 500.
                socket->write(cut.contains(name) ? body.left(body.size() / 2) : body);
            }
            // Qt sends what is still in the write buffer before it closes, so the reply written
            // above is not lost.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QString m_folder;
};

// Each object holds a new Ed25519 pair. The buffers get their full size from the member
// initializers, because libsodium writes into them in place. init() puts m_key.pk into the
// configuration, so a signature by another KeyPair does not match it.
struct KeyPair {
    QByteArray pk = QByteArray(crypto_sign_PUBLICKEYBYTES, 0);
    QByteArray sk = QByteArray(crypto_sign_SECRETKEYBYTES, 0);
    KeyPair() { crypto_sign_keypair(reinterpret_cast<uchar*>(pk.data()), reinterpret_cast<uchar*>(sk.data())); }
    // Returns a detached signature, without the data itself. The length pointer may be null
    // because the size is fixed at crypto_sign_BYTES.
    QByteArray sign(const QByteArray& data) const
    {
        QByteArray sig(crypto_sign_BYTES, 0);
        crypto_sign_detached(reinterpret_cast<uchar*>(sig.data()), nullptr, reinterpret_cast<const uchar*>(data.constData()),
                             quint64(data.size()), reinterpret_cast<const uchar*>(sk.constData()));
        return sig;
    }
};

// Creates the parent folders and replaces earlier content, which the tampered package case relies
// on.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

// A file that cannot be opened reads as "<missing>", so a comparison can tell it from an empty
// file and shows the cause when it fails.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// Every file below `folder` with its content, for "nothing else changed".
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keys are paths relative to the folder, joined with "/", such as "REPORTS/SOTSCD.FR3".
    // Subfolders are read by recursion; an empty one leaves no entry and goes unnoticed in a
    // comparison.
    QMap<QString, QByteArray> out;
    QDir dir(folder);
    const QFileInfoList all = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : all) {
        if (fi.isDir()) {
            const auto sub = snapshot(fi.filePath());
            for (auto it = sub.begin(); it != sub.end(); ++it)
                out.insert(fi.fileName() + "/" + it.key(), it.value());
        } else {
            out.insert(fi.fileName(), readFile(fi.filePath()));
        }
    }
    return out;
}

}  // namespace

class TestUpdate : public QObject {
    Q_OBJECT
private slots:
    // sodium_init() returns 0 the first time and 1 when the library is already set up, so only a
    // negative value is a failure.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void init();
    void cleanup();

    void versions_data();
    void versions();
    void offeredOnlyWhenNewer_data();
    void offeredOnlyWhenNewer();
    void missingVersionFile();
    void goodPackageIsInstalled_data();
    void goodPackageIsInstalled();
    void badPackagesAreRefused_data();
    void badPackagesAreRefused();
    void failedTransferLeavesNoFile_data();
    void failedTransferLeavesNoFile();

private:
    /// Writes a package with `entries` (name, content) as `name` on the server, signed with
    /// `key` unless null.
    void publishPackage(const QString& name, const QList<QPair<QString, QByteArray>>& entries, const KeyPair* key);
    // Builds the form with its process start and quit hooks replaced, so a test can see both
    // without ending its own process.
    std::unique_ptr<TUpdForm> makeForm();

    ScriptedDialogPresenter m_presenter;
    std::unique_ptr<ScopedDialogPresenter> m_scoped;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UpdateServer> m_server;
    std::unique_ptr<TTSDMDF> m_dm;
    KeyPair m_key;
    // m_app ends with a slash, so file names are appended to it directly. m_program is the file an
    // update is expected to replace.
    QString m_app, m_served, m_program;
    // The program followed by its arguments, as passed to startDetached; empty as long as no
    // updater was started.
    QStringList m_started;
    int m_quits = 0;
};

// Gives every data row its own folder, server and data module. The server must exist before the
// configuration is written, since its port goes into base_url, and the configuration must exist
// before the data module is given its path.
void TestUpdate::init()
{
    m_presenter.clear();
    m_scoped = std::make_unique<ScopedDialogPresenter>(&m_presenter);
    m_dir = std::make_unique<QTemporaryDir>();
    m_app = m_dir->filePath("app/");
    m_served = m_dir->filePath("served");
    QDir().mkpath(m_app);
    QDir().mkpath(m_served);
    m_server = std::make_unique<UpdateServer>(m_served);
    writeFile(m_app + "orvakez.conf", "[middleware]\nport=0\n\n[update]\nbase_url=http://127.0.0.1:" + QByteArray::number(m_server->port())
                                          + "\npublic_key=" + m_key.pk.toBase64() + "\n");
    m_dm = std::make_unique<TTSDMDF>(m_app, m_app + "orvakez.conf");
    // Named after the running test executable, the name under which goodPackageIsInstalled()
    // expects the update to replace the program.
    m_program = m_app + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    writeFile(m_program, "old program");
    // Only has to exist: the start hook set in makeForm() records the call and does not run the
    // file.
    writeFile(m_app + "UPORVAKEZ.EXE", "#!/bin/sh\n");
    m_started.clear();
    m_quits = 0;
}

// The data module and the server were given paths inside the temporary folder, so they go before
// it.
void TestUpdate::cleanup()
{
    m_dm.reset();
    m_server.reset();
    m_dir.reset();
    m_scoped.reset();
}

std::unique_ptr<TUpdForm> TestUpdate::makeForm()
{
    auto form = std::make_unique<TUpdForm>();
    form->startDetached = [this](const QString& program, const QStringList& args) {
        m_started = QStringList{program} + args;
        // Reports a successful start, so the form goes on to the quit step.
        return true;
    };
    form->quit = [this] { ++m_quits; };
    return form;
}

void TestUpdate::publishPackage(const QString& name, const QList<QPair<QString, QByteArray>>& entries, const KeyPair* key)
{
    const QString path = QDir(m_served).filePath(name);
    {
        // The inner block closes the archive before it is read back, so the signature covers the
        // complete file.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        orv::zip::ZipWriter writer(out);
        QTemporaryDir src;
        int n = 0;
        for (const auto& [entry, data] : entries) {
            // The contents go through files named 1, 2 and so on. Entry names cannot serve as disk
            // names here, because some tests pass "../" or absolute paths.
            const QString file = src.filePath(QString::number(++n));
            writeFile(file, data);
            writer.addFile(entry, file);
        }
        writer.finish();
    }
    if (key)
        writeFile(path + ".sig", key->sign(readFile(path)));
}

void TestUpdate::versions_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("server");
    // The sign of program against server: -1 when the program is older, 0 when equal, 1 when
    // newer.
    QTest::addColumn<int>("order");
    // Parts compare as numbers. Compared as text, "10" would sort before "9" and the update would
    // be missed.
    QTest::newRow("10 after 9") << "8.0.0.9" << "8.0.0.10" << -1;
    QTest::newRow("equal") << "8.0.0.10" << "8.0.0.10" << 0;
    // The first differing part decides: 1 against 0 in the third place wins, although the fourth
    // place has 10 against 0.
    QTest::newRow("a higher third part wins over digits") << "8.0.0.10" << "8.0.1.0" << -1;
    QTest::newRow("missing parts are 0") << "8.0.9.9" << "8.1" << -1;
    QTest::newRow("8.1 equals 8.1.0.0") << "8.1.0.0" << "8.1" << 0;
    QTest::newRow("program newer") << "9.0" << "8.9.9.9" << 1;
}

void TestUpdate::versions()
{
    QFETCH(QString, program);
    QFETCH(QString, server);
    QFETCH(int, order);
    QCOMPARE(CompareVersions(program, server), order);
    // Swapping the arguments must turn the sign, which checks both directions with one table.
    QCOMPARE(CompareVersions(server, program), -order);
    // A part that is not a number or is empty must throw, on either side, and not count as 0.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CompareVersions(program, "8.0.x"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, CompareVersions("8..1", server));
}

void TestUpdate::offeredOnlyWhenNewer_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("offered");
    QTest::newRow("8.0.0.10 against 8.0.0.9") << "8.0.0.9" << "8.0.0.10" << true;
    QTest::newRow("equal") << "8.0.0.10" << "8.0.0.10" << false;
    QTest::newRow("8.0.1.0 against 8.0.0.10") << "8.0.0.10" << "8.0.1.0" << true;
    QTest::newRow("8.1 against 8.0.9.9") << "8.0.9.9" << "8.1" << true;
}

void TestUpdate::offeredOnlyWhenNewer()
{
    QFETCH(QString, program);
    QFETCH(QString, server);
    QFETCH(bool, offered);
    // Only the first line is the version. The second line and the CRLF ending must not reach the
    // version shown in the log.
    writeFile(QDir(m_served).filePath("ORVAKEZ.TXT"), server.toUtf8() + "\r\nghi chú\r\n");
    auto form = makeForm();
    form->programVersion = program;
    m_presenter.answer({mrNo});
    // The checks follow at once, so the handler has to finish its downloads and dialogs before
    // click() returns.
    form->btChapNhan()->click();
    QCOMPARE(m_presenter.messages.size(), 1);
    QCOMPARE(m_presenter.last().text,
             offered ? QString("Có phiên bản mới. Bạn có muốn cập nhật phiên bản mới không?") : QString("Chưa có phiên bản mới"));
    QCOMPARE(m_presenter.last().caption, QString("Chú ý"));
    QCOMPARE(m_server->requests, QStringList{"/download/UPGRADE/ORVAKEZ.TXT"});  // "&Không" fetches nothing more
    const QStringList log = form->Memo1()->toPlainText().split('\n');
    QCOMPARE(log.first(), QString("Download file: ORVAKEZ.TXT"));
    QVERIFY(log.contains("Phiên bản trên Server: " + server));
    QVERIFY(log.contains("Phiên bản trên máy: " + program));
    QCOMPARE(readFile(m_app + "ORVAKEZ.TXT"), server.toUtf8() + "\r\nghi chú\r\n");
}

// init() leaves the served folder empty, so the version file gets a 404. The body of that reply
// must not be saved as ORVAKEZ.TXT.
void TestUpdate::missingVersionFile()
{
    auto form = makeForm();
    form->btChapNhan()->click();
    QCOMPARE(m_presenter.last().text, QString("Có lỗi trong việc download file ORVAKEZ.TXT"));
    QVERIFY(form->Memo1()->toPlainText().contains("Not Found"));
    QVERIFY(!QFile::exists(m_app + "ORVAKEZ.TXT"));
}

void TestUpdate::goodPackageIsInstalled_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QString>("package");
    // The mode decides which package is fetched: ORVAKEZ.ZIP when SERVLOCAL is true,
    // ORVAKEZ_CLIENT.ZIP otherwise.
    QTest::newRow("local mode") << true << "ORVAKEZ.ZIP";
    QTest::newRow("client") << false << "ORVAKEZ_CLIENT.ZIP";
}

void TestUpdate::goodPackageIsInstalled()
{
    QFETCH(bool, local);
    QFETCH(QString, package);
    m_dm->SERVLOCAL = local;
    // programVersion is left as the form sets it, so the served version is high enough to be
    // offered.
    writeFile(QDir(m_served).filePath("ORVAKEZ.TXT"), "99.0\n");
    const QString programName = QFileInfo(m_program).fileName();
    publishPackage(package, {{programName, "new program"}, {"REPORTS/SOTSCD.FR3", "<layout/>"}}, &m_key);
    // The backup name is the program name up to its first dot plus ".OLD". One left from before
    // must be overwritten and not stop the replacement.
    writeFile(m_app + programName.section('.', 0, 0) + ".OLD", "left by an earlier update");
    auto form = makeForm();
    // Yes to the offer, then OK to the notice that the program will restart.
    m_presenter.answer({mrYes, mrOk});
    form->btChapNhan()->click();

    QCOMPARE(m_presenter.messages.size(), 2);
    QCOMPARE(m_presenter.messages[1].text, QString("Phần mềm sẽ thoát và chạy lại. Sau khi phần mềm chạy lại bạn phải chạy "
                                                   "chức năng:\nHệ thống\\Kiểm tra cấu trúc các bảng"));
    QCOMPARE(m_server->requests, (QStringList{"/download/UPGRADE/ORVAKEZ.TXT", "/download/UPGRADE/" + package,
                                              "/download/UPGRADE/" + package + ".sig"}));
    QCOMPARE(form->progress1()->format(), package);
    QCOMPARE(readFile(m_program), QByteArray("new program"));
    QCOMPARE(readFile(m_app + programName.section('.', 0, 0) + ".OLD"), QByteArray("old program"));
    QCOMPARE(readFile(m_app + "REPORTS/SOTSCD.FR3"), QByteArray("<layout/>"));
    // The package stays under ORVAKEZ.ZIP in both modes, even when it was fetched as
    // ORVAKEZ_CLIENT.ZIP, while the signature is removed.
    QVERIFY(QFile::exists(m_app + "ORVAKEZ.ZIP"));
    QVERIFY(!QFile::exists(m_app + package + ".sig") && !QFile::exists(m_app + "ORVAKEZ.ZIP.sig"));
    // The updater receives the process ID and then the full program path. This order is its
    // command line.
    QCOMPARE(m_started, (QStringList{m_app + "UPORVAKEZ.EXE", QString::number(QCoreApplication::applicationPid()), m_program}));
    QCOMPARE(m_quits, 1);
    testsupport::saveScreen(form.get(), "maintenance_update_installed");
}

void TestUpdate::badPackagesAreRefused_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a tampered byte") << "tampered";
    QTest::newRow("no signature") << "unsigned";
    QTest::newRow("another key's signature") << "other key";
    QTest::newRow("signed, holding ../x") << "parent";
    QTest::newRow("signed, holding an absolute name") << "absolute";
    QTest::newRow("signed, holding a backslash") << "backslash";
}

void TestUpdate::badPackagesAreRefused()
{
    QFETCH(QString, fault);
    writeFile(QDir(m_served).filePath("ORVAKEZ.TXT"), "99.0\n");
    const KeyPair other;
    // Every package also holds a valid program entry, so the unchanged folder shows that a bad
    // package is refused as a whole, not entry by entry.
    QList<QPair<QString, QByteArray>> entries{{QFileInfo(m_program).fileName(), "new program"}};
    if (fault == "parent")
        entries.append(qMakePair(QString("REPORTS/../../x"), QByteArray("escaped")));
    else if (fault == "absolute")
        entries.append(qMakePair(m_dir->filePath("x"), QByteArray("escaped")));
    else if (fault == "backslash")
        entries.append(qMakePair(QString("..\\x"), QByteArray("escaped")));
    // The three cases with bad names are signed with the configured key, so the signature holds
    // and only the entry name can cause the refusal.
    publishPackage("ORVAKEZ_CLIENT.ZIP", entries, fault == "unsigned" ? nullptr : fault == "other key" ? &other : &m_key);
    if (fault == "tampered") {
        const QString path = QDir(m_served).filePath("ORVAKEZ_CLIENT.ZIP");
        QByteArray bytes = readFile(path);
        // Flips the lowest bit of the middle byte after signing. The size stays the same, so the
        // signature no longer fits the content.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
        writeFile(path, bytes);
    }
    const auto before = snapshot(m_app);
    auto form = makeForm();
    m_presenter.answer({mrYes});
    form->btChapNhan()->click();

    QCOMPARE(m_presenter.last().text, QString("Gói cập nhật không hợp lệ"));
    // The offer and the refusal; the restart notice must not appear.
    QCOMPARE(m_presenter.messages.size(), 2);
    auto after = snapshot(m_app);
    // The version file is the one permitted addition. remove() returning 1 also proves that it was
    // saved; everything else must equal the state before the click.
    QVERIFY(after.remove("ORVAKEZ.TXT") == 1);
    QCOMPARE(after, before);
    QVERIFY(!QFile::exists(m_dir->filePath("x")));
    QCOMPARE(m_quits, 0);
    QVERIFY(m_started.isEmpty());
    QVERIFY2(form->Memo1()->toPlainText().split('\n').last().size() > 0, "the log says why");
}

void TestUpdate::failedTransferLeavesNoFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("cut half-way") << "cut";
    QTest::newRow("404") << "missing";
}

void TestUpdate::failedTransferLeavesNoFile()
{
    QFETCH(QString, fault);
    writeFile(QDir(m_served).filePath("ORVAKEZ.TXT"), "99.0\n");
    QByteArray big;
    // Unsigned multiplication wraps modulo 2^32, so the digits vary from step to step and the
    // package stays large enough for half of it to be a real partial transfer.
    for (int i = 0; i < 200000; ++i)
        big += QByteArray::number(i * 2654435761u);
    // In the "missing" case nothing is published, so the same request ends in a 404.
    if (fault == "cut") {
        publishPackage("ORVAKEZ_CLIENT.ZIP", {{"big.bin", big}}, &m_key);
        m_server->cut << "ORVAKEZ_CLIENT.ZIP";
    }
    const auto before = snapshot(m_app);
    auto form = makeForm();
    m_presenter.answer({mrYes});
    form->btChapNhan()->click();
    QCOMPARE(m_presenter.messages.size(), 1);  // the question only
    auto after = snapshot(m_app);
    QVERIFY(after.remove("ORVAKEZ.TXT") == 1);
    // Compares names only: a partly saved package or a temporary file would show up as an extra
    // key.
    QCOMPARE(after.keys(), before.keys());
    QCOMPARE(m_quits, 0);
    // Since no dialog reports the failure, the log must hold something after the line that
    // announces the download.
    QVERIFY(!form->Memo1()->toPlainText().endsWith("Download file: ORVAKEZ_CLIENT.ZIP"));
}

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"

/*
 * Checks what the user gets to see when something goes wrong in the application: the box for an
 * uncaught exception, the message for a bad server file, and an early end. The binary plays two
 * parts: main() runs the tests or, given a mode argument, acts as a child process that one of the
 * tests has started. Tests that end the application go through such a child and judge it by its
 * exit code or by the one line it prints.
 */
#include "core/OrvakezApplication.h"
#include "core/TSDMD.h"

#include "framework/forms/MySkin_McSkin.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/messages/SilentAbort.h"
#include "platform/data/DataError.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include <unistd.h>

class TstAppErrors : public QObject {
    Q_OBJECT
private slots:
    void theSkinIsAppliedAtStartUp();
    void uncaughtErrorsShownAsErrorBox();
    void terminateBeforeLoopSkipsIt();
    void brokenServerFileEndsTheProgram_data();
    void brokenServerFileEndsTheProgram();
};

/// Child mode: creates the data module in `folder` and reports what the user saw.
static int runDataModuleChild(const QString& folder)
{
    ScriptedDialogPresenter presenter;
    // The presenter has to be in place before the data module is built, because the constructor is
    // what reports a bad server file.
    ScopedDialogPresenter scoped(&presenter);
    TTSDMDF dm(folder, folder + "/orvakez.conf");
    const bool ended = OrvakezApplication::instance()->Terminated();
    // The fields are state, message count, text and caption, as in "RUNS|0||" when nothing was
    // shown. The parent test compares the whole line, so a change here must be matched in its
    // rows.
    QTextStream(stdout) << (ended ? "ENDED" : "RUNS") << '|' << presenter.messages.size() << '|'
                        << presenter.last().text << '|' << presenter.last().caption << Qt::endl;
    return 0;
}

void TstAppErrors::theSkinIsAppliedAtStartUp()
{
    // Without this check two empty style sheets would compare as equal.
    QVERIFY(!MySkinStyleSheet().isEmpty());
    QCOMPARE(OrvakezApplication::instance()->styleSheet(), MySkinStyleSheet());
}

void TstAppErrors::uncaughtErrorsShownAsErrorBox()
{
    auto* app = OrvakezApplication::instance();
    QVERIFY(app);
    ScriptedDialogPresenter presenter;
    ScopedDialogPresenter scoped(&presenter);

    // Thrown from a click handler, as a form's handler would throw, through the event loop.
    QPushButton button;
    // Picks the exception by click: first a DataError, second a SilentAbort, from the third on a
    // runtime_error.
    int throws = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        ++throws;
        if (throws == 1)
            throw orv::data::DataError(QStringLiteral("relation \"x\" does not exist"));
        if (throws == 2)
            throw SilentAbort();
        throw std::runtime_error("Lỗi kết nối máy chủ");
    });
    button.show();
    // Set before the click, since the box is raised and answered inside mouseClick().
    presenter.answer({mrAbort});
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(presenter.messages.size(), 1);
    QCOMPARE(presenter.last().text, QStringLiteral("ERROR: relation \"x\" does not exist"));
    QCOMPARE(presenter.last().type, MsgDlgType::Error);
    QCOMPARE(presenter.last().buttons, (MsgDlgButtons{MsgDlgBtn::Abort, MsgDlgBtn::Retry, MsgDlgBtn::Ignore}));

    QTest::mouseClick(&button, Qt::LeftButton);  // silent abort: nothing shown
    QCOMPARE(presenter.messages.size(), 1);

    presenter.answer({mrRetry});
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(presenter.messages.size(), 2);
    QCOMPARE(presenter.last().text, QStringLiteral("ERROR: Lỗi kết nối máy chủ"));
    QVERIFY(!app->Terminated());  // the program goes on whatever the answer
}

void TstAppErrors::terminateBeforeLoopSkipsIt()
{
    // Run in a child so that this binary's application is not told to end.
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--terminate-before-loop")});
    child.start();
    QVERIFY(child.waitForFinished(10000));
    // main() gives 7 when Run() returned 0 with the application terminated; 1 means that one of
    // the two did not hold, 3 that the event loop ran.
    QCOMPARE(child.exitCode(), 7);
}

void TstAppErrors::brokenServerFileEndsTheProgram_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no server file
    QTest::addColumn<QString>("expected");
    const QString message = QStringLiteral("Thông tin về máy chủ sai, bạn phải lấy lại thông tin máy chủ từ SERVER");
    QTest::newRow("blank ip") << QByteArray("SERVERIP:\nSERVERPATH:/srv/data\n") << "ENDED|1|" + message + "|Chú ý";
    QTest::newRow("no path line") << QByteArray("SERVERIP:10.0.0.5\n") << "ENDED|1|" + message + "|Chú ý";
    QTest::newRow("both filled") << QByteArray("SERVERIP:10.0.0.5\nSERVERPATH:/srv\n") << "RUNS|0||";
    QTest::newRow("no file") << QByteArray() << "RUNS|0||";
}

void TstAppErrors::brokenServerFileEndsTheProgram()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QFile conf(dir.path() + "/orvakez.conf");
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[middleware]\nport=0\n");
    conf.close();
    // `server` closes at the end of this block, which flushes it before the child starts reading.
    if (!content.isEmpty()) {
        QFile server(dir.path() + "/server.txt");
        QVERIFY(server.open(QIODevice::WriteOnly));
        server.write(content);
    }
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--data-module"), dir.path()});
    child.start();
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), expected);
}

int main(int argc, char** argv)
{
    OrvakezApplication app(argc, argv);
    // The modes are handled before qExec(), which would parse these arguments as its own. Both
    // need the application object made above.
    if (argc > 2 && QByteArray(argv[1]) == "--data-module")
        return runDataModuleChild(QString::fromLocal8Bit(argv[2]));
    if (argc > 1 && QByteArray(argv[1]) == "--terminate-before-loop") {
        app.Terminate();
        QTimer::singleShot(0, [] { ::_exit(3); });  // reached only when the loop ran
        return app.Run() == 0 && app.Terminated() ? 7 : 1;
    }
    TstAppErrors t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_apperrors.moc"

#include "core/OrvakezApplication.h"

#include "framework/ScriptedDialogPresenter.h"
#include "framework/SilentAbort.h"
#include "platform/data/DataError.h"

#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include <unistd.h>

class TstAppErrors : public QObject {
    Q_OBJECT
private slots:
    void uncaughtErrorsShownAsErrorBox();
    void terminateBeforeLoopSkipsIt();
};

void TstAppErrors::uncaughtErrorsShownAsErrorBox()
{
    auto* app = OrvakezApplication::instance();
    QVERIFY(app);
    ScriptedDialogPresenter presenter;
    ScopedDialogPresenter scoped(&presenter);

    // Thrown from a click handler, as a form's handler would throw, through the event loop.
    QPushButton button;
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
    QCOMPARE(child.exitCode(), 7);
}

int main(int argc, char** argv)
{
    OrvakezApplication app(argc, argv);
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

// SIGTERM while a report preview is open ends the program at once: the preview's loop and
// the main loop both return, with the terminated program's exit code.
#include "core/TerminationSignal.h"
#include "platform/report/Report.h"
#include "platform/report/widgets/ReportPreview.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <csignal>

class TestTermination : public QObject {
    Q_OBJECT

private slots:
    void aPreviewOpenEndsPromptlyOnSigterm()
    {
        orv::report::Report report;
        report.loadXml(QByteArrayLiteral("<report><page name=\"P\"><reportTitle height=\"10\">"
                                         "<memo w=\"80\" h=\"6\">Sổ tài sản cố định</memo></reportTitle></page></report>"),
                       QStringLiteral("inline"));
        const auto pages = report.prepare();
        TerminationSignal termination;
        QElapsedTimer clock;
        qint64 previewEnded = -1;
        int previewResult = -1;
        bool afterPreviewLoopRan = true;
        QTimer::singleShot(0, [&] {
            orv::report::ReportPreview preview(pages);
            QTimer::singleShot(200, [] { ::raise(SIGTERM); });
            clock.start();
            previewResult = preview.exec();
            previewEnded = clock.elapsed();
            // What a form does after its preview: a further loop must not hold the end.
            QEventLoop more;
            QTimer::singleShot(3000, &more, &QEventLoop::quit);
            afterPreviewLoopRan = more.exec() != -1 || clock.elapsed() > 2000;
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(8000);
        const int code = QCoreApplication::exec();
        const qint64 ended = clock.elapsed();
        QVERIFY(termination.received());
        QCOMPARE(code, TerminationSignal::ExitCode);
        QCOMPARE(previewResult, int(QDialog::Rejected));
        QVERIFY2(previewEnded >= 0 && previewEnded < 1500, qPrintable(QString::number(previewEnded)));
        QVERIFY(!afterPreviewLoopRan);
        QVERIFY2(ended < 1500, qPrintable(QString::number(ended)));
    }
};

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"

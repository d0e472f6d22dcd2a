// The archive backup of one unit against pg_dump of the same rows.
//
//   scripts/pg start && build/bench/bench_backup [assets]
//
// A fresh database gets the demo installation with `assets` assets (default 500,000; the demo
// spreads them over five units, so DV01 holds a fifth with their changes and wear). Then:
// (a) the backup of DV01 through its form in local mode (embedded query service, as a
//     workstation runs it), timed from OK to the last log line; archive size; peak memory of
//     the process;
// (b) a copy of the database without the four other units (PDELLALLDV), and
//     `pg_dump --data-only -Fc` of the same 20 tables: time, dump size, peak memory.
// The ratio (a) / (b) is the figure that counts.

#include "core/TSDMD.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "maintenance/BackupTables.h"
#include "maintenance/backup2.h"

#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

/// User and system CPU time of this process so far (all threads), in ms.
qint64 cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void run(const QString& program, const QStringList& args, const QStringList& env = {})
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 500000;
    try {
        // The work tree: __FILE__ may be relative to the build folder (compiler caches rewrite it).
        const QString source = qEnvironmentVariable("ORVAKEZ_SOURCE_DIR", QDir::currentPath());
        testsupport::TestDatabase db("bench_backup");
        std::printf("loading the demo installation with %d assets...\n", assets);
        std::fflush(stdout);
        run(source + "/scripts/demo-data", {"--database", db.name(), "--assets", QString::number(assets)});
        db.exec("ANALYZE");
        for (const char* t : {"ts_dat", "ts_nha", "ts_oto", "ts_khac", "bd_dat", "bd_nha", "bd_oto", "bd_khac", "haomon", "khauhao"})
            std::printf("  DV01 %-8s %10lld rows\n", t,
                        db.scalar(QString("SELECT count(*) FROM %1 WHERE ma_dv2 = 'DV01'").arg(t)).toLongLong());

        // (a) the backup through the form
        QTemporaryDir work;
        const QString appDir = work.filePath("app/");
        QDir().mkpath(appDir);
        const long before = peakKb();
        qint64 backupMs = 0, backupCpuMs = 0, archiveBytes = 0;
        {
            ScriptedDialogPresenter presenter;
            ScopedDialogPresenter scoped(&presenter);
            TTSDMDF dm(appDir, db.writeSettingsFile(appDir + "orvakez.conf"));
            dm.Logon(QString(), "DV01", "QUANTRI", "quantri2026");
            dm.M_MA_DV2 = "DV01";
            TBackup2Form form;
            form.txtPath()->setText(work.filePath("out"));
            form.show();
            QElapsedTimer timer;
            // The step timer: when each log line came, so each table's time is the gap to the next.
            QList<std::pair<qint64, QString>> steps;
            QObject::connect(form.mLog(), &QPlainTextEdit::textChanged, [&] {
                const QString text = form.mLog()->toPlainText();
                const QString line = text.mid(text.lastIndexOf('\n') + 1);
                if (steps.isEmpty() || steps.last().second != line)
                    steps.append({timer.elapsed(), line});
            });
            timer.start();
            const qint64 cpuBefore = cpuMs();
            form.btChapNhan()->click();
            backupMs = timer.elapsed();
            backupCpuMs = cpuMs() - cpuBefore;
            steps.append({backupMs, "(the end)"});
            std::printf("steps of the backup (ms from OK, then the step's own):\n");
            for (qsizetype i = 0; i + 1 < steps.size(); ++i)
                std::printf("  %6lld %6lld  %s\n", steps[i].first, steps[i + 1].first - steps[i].first,
                            qPrintable(steps[i].second));
            if (!form.mLog()->toPlainText().endsWith(QString::fromUtf8("Đã thực hiện xong!")))
                throw std::runtime_error("the backup did not finish: " + presenter.last().text.toStdString());
            archiveBytes = QFileInfo(work.filePath("out/TSKEZDV01.Z")).size();
        }
        const long backupPeak = peakKb();

        // (b) pg_dump of the same rows in a copy without the other units
        const QString copy = db.name() + "_dv01";
        const auto& s = db.settings();
        const QStringList superEnv = {"PGHOST=" + s.host, "PGPORT=" + QString::number(s.port), "PGUSER=" + s.superUser,
                                      "PGPASSWORD=" + s.superPassword};
        const QStringList pgEnv = {"PGHOST=" + s.host, "PGPORT=" + QString::number(s.port), "PGUSER=" + s.owner,
                                   "PGPASSWORD=" + s.ownerPassword};
        run("psql", {"-X", "-q", "-d", "postgres", "-c", "DROP DATABASE IF EXISTS " + copy}, superEnv);
        run("psql", {"-X", "-q", "-d", "postgres", "-c",
                     "CREATE DATABASE " + copy + " TEMPLATE " + db.name() + " OWNER " + s.owner}, superEnv);
        run("psql", {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", copy, "-c",
                     "SELECT pdellalldv(ma_dv2) FROM dmdv WHERE ma_dv2 <> 'DV01'", "-c", "VACUUM ANALYZE"},  // VACUUM alone
            pgEnv);
        QStringList dumpArgs = {"--data-only", "-Fc", "-f", work.filePath("dv01.dump"), "-d", copy};
        for (const BackupTable& t : backupTables())
            dumpArgs << "-t" << t.table.toLower();
        const QString timeFile = work.filePath("dump.time");
        QElapsedTimer timer;
        timer.start();
        run("/usr/bin/time", QStringList{"-f", "%M %U %S", "-o", timeFile, "pg_dump"} + dumpArgs, pgEnv);
        const qint64 dumpMs = timer.elapsed();
        QFile tf(timeFile);
        tf.open(QIODevice::ReadOnly);
        const QList<QByteArray> usage = tf.readAll().trimmed().split(' ');
        const long dumpPeak = usage.value(0).toLong();
        const qint64 dumpCpuMs = qint64((usage.value(1).toDouble() + usage.value(2).toDouble()) * 1000);
        const qint64 dumpBytes = QFileInfo(work.filePath("dv01.dump")).size();
        run("psql", {"-X", "-q", "-d", "postgres", "-c", "DROP DATABASE " + copy}, superEnv);

        std::printf("(a) backup of DV01 : %8lld ms  cpu %6lld ms  archive %7.1f MiB  peak %7.1f MiB (process before: %.1f MiB)\n",
                    backupMs, backupCpuMs, archiveBytes / 1048576.0, backupPeak / 1024.0, before / 1024.0);
        std::printf("(b) pg_dump -Fc    : %8lld ms  cpu %6lld ms  dump    %7.1f MiB  peak %7.1f MiB\n", dumpMs, dumpCpuMs,
                    dumpBytes / 1048576.0, dumpPeak / 1024.0);
        std::printf("    (cpu: the client's own; the database's work for either is not counted)\n");
        std::printf("ratio (a)/(b)      : %.2f (aim <= 1.5)\n", double(backupMs) / double(dumpMs));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_backup: %s\n", e.what());
        return 1;
    }
    return 0;
}

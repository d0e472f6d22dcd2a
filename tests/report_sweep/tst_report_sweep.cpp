// Every report of the menu (the forms of reports/, summary/ and tools/), opened as the menu opens it and run over the shared report
// fixture: each row of BAOCAO whose form is registered must bind every dataset its layout
// names, bring out a page (or, where its form writes a workbook, the workbook) and print no
// sample text of its layout. A row whose form is not registered yet is listed, not failed.
#include "tests/support/ReportMenuSweep.h"

#include "platform/report/PreparedReport.h"

#include <QSet>
#include <QtTest>

using namespace testsupport;

namespace {

// The unit's names and signatures, so that the run has its own text for every memo it writes.
const char* const Session =
    "UPDATE dmdv SET ten1 = 'Ủy ban kiểm thử', ten2 = 'Đơn vị U' WHERE ma_dv2 = 'U';"
    "UPDATE users SET ho_ten = 'Người chạy thử' WHERE username = 'KU';"
    "INSERT INTO sysvar (id, ma_dv2, varname, varvalue) VALUES (1, 'U', 'NLB', 'Lập biểu U'),"
    " (2, 'U', 'KTT', 'Kế toán U'), (3, 'U', 'TEN_KTT', 'Tên kế toán U'), (4, 'U', 'TTDV', 'Thủ trưởng U'),"
    " (5, 'U', 'TEN_TTDV', 'Tên thủ trưởng U'), (6, 'U', 'TEN_TQ', 'Thủ quỹ U');"
    // A plot with a house, for the sheets that print one chosen plot.
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " dien_tich, gia_tri) VALUES (31, 'U', 3, 1, DATE '2025-03-01', '10101', 'DAT', 'Đất U', 1, 100, 5000000);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " id_dat, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (32, 'U', 3, 1, DATE '2025-03-01', '20101', 'NHA', 'Nhà U', 1, 31, 9000000, 9000000, 9000000);";

// The memos whose layout texts are samples the run replaces: title, period, unit names and
// the signature block.
const char* const SampleMemos[] = {
    "txtTITLE", "txtTITLE2", "txtTHOIGIAN", "txtTHOIGIAN2", "txtTEN_CQ1", "txtTEN_CQ2", "txtNLB", "txtTEN_NLB",
    "txtKTT", "txtTEN_KTT", "txtTTDV", "txtTEN_TTDV", "txtTEN_TQ", "txtNLB2", "txtTEN_NLB2", "txtKTT2",
    "txtTEN_KTT2", "txtTTDV2", "txtTEN_TTDV2"};

/// The literal texts of the sample memos of `layout` as shipped.
QStringList samplesOf(const QString& folder, const QString& layout)
{
    orv::report::Report shipped;
    shipped.load(folder, layout);
    QStringList out;
    for (const char* name : SampleMemos)
        if (orv::report::MemoObject* memo = shipped.findMemo(QString::fromLatin1(name)))
            if (!memo->text.trimmed().isEmpty() && !memo->text.contains(QLatin1Char('[')))
                out << memo->text.trimmed();
    return out;
}

}  // namespace

class TestReportSweep : public QObject {
    Q_OBJECT
    std::unique_ptr<CoreSession> s;

private slots:
    void initTestCase()
    {
        s = reportSweepSession(QStringLiteral("report_sweep"), Session);
    }
    void cleanupTestCase() { s.reset(); }

    void everyRegisteredRowRuns()
    {
        QStringList opened, waiting;
        QSet<const ReportDispatchRow*> ran;
        CaughtWorkbooks workbooks;
        const QString folder = s->dm->appPath + QStringLiteral("REPORTS");
        for (const ReportMenuRow& row : reportMenuRows(*s)) {
            const ReportDispatchRow* dispatch = ReportDispatch::find(row.rid);
            if (!dispatch)
                continue;  // a separator or a code the program does not know: the menu opens nothing
            const QString what = QStringLiteral("%1 %2 %3").arg(row.rid).arg(QLatin1String(dispatch->form), row.reporttmp);
            if (!ReportFormRegistry::instance().find(QString::fromLatin1(dispatch->form))) {
                waiting << what;
                continue;
            }
            ran.insert(dispatch);
            // A title of the run's own, so that a title memo left as shipped shows.
            std::unique_ptr<TBASERPForm> form = openReportRow(*s, row, QStringLiteral("TIÊU ĐỀ CHẠY THỬ %1").arg(row.rid));
            QVERIFY2(form, qPrintable(what));
            const int books = workbooks.paths.size();
            const int previews = runReportRow(*s, *form);
            QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(what + QLatin1String(": ") + s->shown().join(QLatin1Char('|'))));
            for (const QString& name : form->rp.datasetNames())
                QVERIFY2(form->rp.isBound(name), qPrintable(what + QLatin1String(": ") + name + QLatin1String(" not bound")));
            const auto& pages = form->lastRun().pages;
            if (!pages) {
                QVERIFY2(workbooks.paths.size() == books + 1, qPrintable(what + QLatin1String(": neither pages nor a workbook")));
                opened << what;
                continue;
            }
            QCOMPARE(previews, 1);
            QVERIFY2(pages->pageCount() >= 1, qPrintable(what));
            const QString dump = pages->dump();
            QVERIFY2(dump.contains(QStringLiteral("TIÊU ĐỀ CHẠY THỬ")) || !form->rp.findMemo(QStringLiteral("txtTITLE")),
                     qPrintable(what));
            for (const QString& sample : samplesOf(folder, row.reporttmp))
                QVERIFY2(!dump.contains(sample), qPrintable(what + QLatin1String(": sample \"") + sample + QLatin1Char('"')));
            opened << what;
        }
        qInfo("ran %d rows:\n  %s", int(opened.size()), qPrintable(opened.join(QLatin1String("\n  "))));
        qInfo("rows whose form is not registered yet (%d):\n  %s", int(waiting.size()),
              qPrintable(waiting.join(QLatin1String("\n  "))));
        QVERIFY(!opened.isEmpty());
        // Every variant of a registered form is reached from some menu row.
        for (const ReportDispatchRow& row : ReportDispatch::table())
            if (ReportFormRegistry::instance().find(QString::fromLatin1(row.form)))
                QVERIFY2(ran.contains(&row), qPrintable(QStringLiteral("%1 (%2): no menu row opens it")
                                                            .arg(QLatin1String(row.form)).arg(row.codes.value(0))));
    }
};

QTEST_MAIN(TestReportSweep)
#include "tst_report_sweep.moc"

// The tool stock: pv_tg_ccdc's two tables read back through the query service, the six
// variants of the stock form worked out by hand on the fixture of ToolReportsSession, the
// printed pages, and the inventory workbook filled, read back and opened.
#include "tests/tools/ToolReportsSession.h"

#include "framework/lists/DatasetXlsxExport.h"
#include "platform/report/Exporters.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "tests/platform_sheet/FilledWorkbook.h"
#include "tests/support/Screens.h"
#include "tools/THNXT.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace testsupport;

namespace {

// Every figure of a tool row of tmp_tgccdc8 (or a group row of tmp_tgccdc81), one text a row.
const char* const ToolFigures =
    "SELECT string_agg(concat_ws('/', ma_pb, ma_ccdc, du_no1_l::float8, du_no1::float8, ps_no_l::float8, ps_no::float8,"
    " ps_no_l_dc::float8, ps_no_dc::float8, ps_co_l::float8, ps_co::float8, ps_co_l_dc::float8, ps_co_dc::float8),"
    " ' ; ' ORDER BY ma_pb, ma_ccdc) AS rows FROM tmp_tgccdc8";
// The same ten figures as ToolFigures, for groups. concat_ws skips NULL, so a figure left NULL
// shortens the text and fails the comparison instead of passing as 0. The ORDER BY inside
// string_agg keeps the text stable from run to run.
const char* const GroupFigures =
    "SELECT string_agg(concat_ws('/', ma_nhom, ten_ccdc, du_no1_l::float8, du_no1::float8, ps_no_l::float8, ps_no::float8,"
    " ps_no_l_dc::float8, ps_no_dc::float8, ps_co_l::float8, ps_co::float8, ps_co_l_dc::float8, ps_co_dc::float8),"
    " ' ; ' ORDER BY ma_nhom) AS rows FROM tmp_tgccdc81";

// The defaults describe the widest call: all of 2026 with null filters, and null means no filter.
// A test names just what it narrows, as in StockCall{.pb = "PB01"}.
struct StockCall {
    QDate from{2026, 1, 1}, to{2026, 12, 31};
    QVariant pb, dvsd, group, tool;
};

// Turns `fill` into the call that builds the temporary tables. It does not run anything: the
// caller sends it in one request with the queries that read those tables.
void bindCall(TZkKbmMemTable& fill, const StockCall& c)
{
    fill.setTag(1);
    // The text goes in before the values because the parameters looked up by name below come from
    // it.
    fill.setSql(ToolReports::stockFunctionCall());
    const QList<QPair<const char*, QVariant>> values = {
        {"pma_dv2", QStringLiteral("DV01")}, {"pngay1", c.from}, {"pngay2", c.to}, {"pma_pb", c.pb},
        {"pma_dvsd", c.dvsd}, {"pma_nhom", c.group}, {"pma_ccdc", c.tool}};
    // A filter that was not set is bound as a null value, not left out, so all seven parameters
    // have been given a value in every call.
    for (const auto& [name, value] : values)
        fill.Params().param(QString::fromLatin1(name)).setValue(value);
}

// The aggregates return one row even when they find nothing, with NULL in it. That case and a
// missing row both come out as an empty text.
QString firstText(TZkKbmMemTable& t)
{
    t.first();
    return t.eof() ? QString() : t.field(0)->asString();
}

// Integer division cuts any fraction toward zero, which is enough for the whole dong amounts of
// the fixture.
qint64 whole(const orv::data::Dataset& ds, const char* field)
{
    return ds.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
}

/// The rows of a stock dataset as texts of `fields`, numbers as whole values.
QStringList rowsOf(orv::data::Dataset& t, const QStringList& fields)
{
    QStringList out;
    // Walks the dataset from its first row and leaves it at the end; a caller that needs a current
    // row afterwards has to call first() again.
    for (t.first(); !t.eof(); t.next()) {
        QStringList parts;
        for (const QString& f : fields) {
            // The name decides the format: du_no... and ps_... are read as currency and cut to
            // whole numbers, so 11 with four decimals becomes "11". Other fields, loai among them,
            // are taken as text.
            const orv::data::Field& field = t.fieldByName(f);
            parts << (f.startsWith(QLatin1String("du_no")) || f.startsWith(QLatin1String("ps_"))
                          ? QString::number(field.asCurrency().scaled() / orv::data::Currency::Scale)
                          : field.asString());
        }
        out << parts.join(QLatin1Char('/'));
    }
    return out;
}

}  // namespace

// The stock is checked from the bottom up. First the database function is called without a form
// and its two temporary tables are read in the same request, then the form's variants are run and
// compared row by row, then a page and the inventory workbook are examined. All tests share one
// session and one fixture, so a test that adds rows has to take them out again. Workbooks are not
// launched: the opener is replaced for the life of the class and their paths are collected.
class TestToolStock : public QObject {
    Q_OBJECT
    std::unique_ptr<ToolReportsSession> s;
    // Filled by the replaced opener, in the order the workbooks were written. The inventory test
    // reads its files from here and cleanupTestCase deletes what is listed.
    QStringList m_opened;
    ExportedFileOpener m_previousOpener;

    std::unique_ptr<TTHNXTForm> open(int rid)
    {
        // Ids not named here fall to THNXT.FR3. That includes 80042, which ends in a workbook and
        // shows no preview.
        const QString layout = rid == 80022 || rid == 80024 ? QStringLiteral("CTCCDC.FR3")
                               : rid == 80032              ? QStringLiteral("CCDCPB.FR3")
                                                           : QStringLiteral("THNXT.FR3");
        // The id is put into the title so that a printed page can be tied to its variant: the page
        // of 80120 must say "BÁO CÁO 80120", in capitals.
        const QString title = QStringLiteral("Báo cáo %1").arg(rid);
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, title, title, layout});
        // Ownership passes from the base pointer to the typed one. The cast is unchecked and
        // relies on all ids used here opening a TTHNXTForm.
        return std::unique_ptr<TTHNXTForm>(static_cast<TTHNXTForm*>(form.release()));
    }
    /// One run through "&Chấp nhận"; the number of previews it showed.
    int click(TTHNXTForm& form)
    {
        // Must exist before the click, which stays inside the modal preview until it is rejected.
        // When the variant shows none, the handler is not called and the count is 0.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        return preview.seen();
    }
    std::shared_ptr<orv::report::PreparedReport> runOnce(TTHNXTForm& form, int* previews = nullptr)
    {
        const int shown = click(form);
        if (previews)
            *previews = shown;
        return form.lastRun().pages.whole();
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<ToolReportsSession>(QStringLiteral("tool_stock"));
        // The replacement writes down the path instead of starting a program, and the former
        // opener is kept to be put back.
        m_previousOpener = setExportedFileOpener([this](const QString& path) { m_opened << path; });
    }
    void cleanupTestCase()
    {
        // The workbooks the form wrote into the temporary folder are the test's own.
        for (const QString& path : std::as_const(m_opened))
            QFile::remove(path);
        // The lambda set in initTestCase holds `this`, so it has to be taken out before the test
        // object goes.
        setExportedFileOpener(m_previousOpener);
        s.reset();
    }
    void init() { s->presenter.clear(); }

    void functionFillsTheTables_data()
    {
        QTest::addColumn<QVariant>("pb");
        QTest::addColumn<QVariant>("dvsd");
        QTest::addColumn<QVariant>("group");
        QTest::addColumn<QVariant>("tool");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QString>("tools");
        // pb/tool/opening/in/transfer in/out/transfer out, quantity and amount each.
        const QString all = "PB01/T1/10/1000000/5/600000/0/0/3/300000/4/400000 ; PB01/T2/5/500000/0/0/0/0/6/500000/0/0 ;"
                            " PB01/T3/0/0/1/200000/0/0/0/0/0/0 ; PB01/T4/2/300000/0/0/0/0/2/300000/0/0 ;"
                            " PB02/T1/0/0/0/0/4/400000/0/0/0/0 ; PB02/T3/4/800000/2/450000/0/0/0/0/0/0";
        // The two PB02 rows of `all`, used for two filters that must give the same result.
        const QString pb02 = "PB02/T1/0/0/0/0/4/400000/0/0/0/0 ; PB02/T3/4/800000/2/450000/0/0/0/0/0/0";
        const QDate jan(2026, 1, 1);
        QTest::newRow("all") << QVariant() << QVariant() << QVariant() << QVariant() << jan << all;
        // CC covers CC01 and CC02, so choosing the summary group changes nothing against the
        // unfiltered call.
        QTest::newRow("summary group") << QVariant() << QVariant() << QVariant("CC") << QVariant() << jan << all;
        // The transfer of 4 T1 for 400.000 shows as transfer in at PB02, while the PB01 row of
        // `all` shows the same figures as transfer out.
        QTest::newRow("managing unit: transfer in at the destination")
            << QVariant("PB02") << QVariant() << QVariant() << QVariant() << jan << pb02;
        // SD02 is the using unit on the receiving side. The transfer counts as incoming for it,
        // and the rows are those of PB02.
        QTest::newRow("using unit: transfer in by its destination's")
            << QVariant() << QVariant("SD02") << QVariant() << QVariant() << jan << pb02;
        // The group filter works on tools, not on units: T3 appears at both managing units and T4
        // at PB01.
        QTest::newRow("detail group") << QVariant() << QVariant() << QVariant("CC02") << QVariant() << jan
                                      << "PB01/T3/0/0/1/200000/0/0/0/0/0/0 ; PB01/T4/2/300000/0/0/0/0/2/300000/0/0 ;"
                                         " PB02/T3/4/800000/2/450000/0/0/0/0/0/0";
        // Read as a LIKE wildcard, C_ would match the start of CC01 and CC02 and bring rows. The
        // expected text is empty.
        QTest::newRow("underscore is no wildcard") << QVariant() << QVariant() << QVariant("C_") << QVariant() << jan << "";
        // The write-off of 6 exceeds the opening 5. The function reports the movements as they
        // are, and the closing of -1 shows up in the variants below.
        QTest::newRow("tool") << QVariant() << QVariant() << QVariant() << QVariant("T2") << jan
                              << "PB01/T2/5/500000/0/0/0/0/6/500000/0/0";
        // From 1 March the February receipt is part of the opening stock.
        QTest::newRow("later first day") << QVariant() << QVariant() << QVariant() << QVariant() << QDate(2026, 3, 1)
                                         << "PB01/T1/15/1600000/0/0/0/0/3/300000/4/400000 ; PB01/T2/5/500000/0/0/0/0/6/500000/0/0 ;"
                                            " PB01/T3/0/0/1/200000/0/0/0/0/0/0 ; PB01/T4/2/300000/0/0/0/0/2/300000/0/0 ;"
                                            " PB02/T1/0/0/0/0/4/400000/0/0/0/0 ; PB02/T3/6/1250000/0/0/0/0/0/0/0/0";
    }
    void functionFillsTheTables()
    {
        QFETCH(QVariant, pb);
        QFETCH(QVariant, dvsd);
        QFETCH(QVariant, group);
        QFETCH(QVariant, tool);
        QFETCH(QDate, from);
        QFETCH(QString, tools);
        TZkKbmMemTable fill, rows, groups;
        // The last day is fixed, so a later `from` merely moves receipts into the opening. From 1
        // March, T1 at PB01 opens with 10 + 5 = 15 for 1.000.000 + 600.000 and shows no receipt;
        // T3 at PB02 opens with 4 + 2 = 6 for 1.250.000.
        bindCall(fill, StockCall{from, QDate(2026, 12, 31), pb, dvsd, group, tool});
        rows.setSql(QString::fromLatin1(ToolFigures));
        groups.setSql(QString::fromLatin1(GroupFigures));
        // The order in the list is the order of execution. `fill` has to come first, and the
        // readers must be in the same request, since the temporary tables belong to the connection
        // that made them.
        s->dm->qMDS.GetMultiQueryData({&fill, &rows, &groups});
        QCOMPARE(firstText(rows), tools);
        // The group figures are given for the unfiltered call alone. The QByteArray makes this a
        // comparison of text and not of pointers. For CC01 the opening is 10 + 5 = 15 for
        // 1.500.000, and the write-offs are 3 + 6 = 9 for 800.000.
        if (QTest::currentDataTag() == QByteArray("all")) {
            // Each tool in its own group only: the group rows add up to the tool rows.
            QCOMPARE(firstText(groups), QStringLiteral("CC01/Dụng cụ văn phòng/15/1500000/5/600000/4/400000/9/800000/4/400000 ;"
                                                       " CC02/Thiết bị điện/6/1100000/3/650000/0/0/2/300000/0/0"));
        }
    }

    void functionRunsTwiceInOneRequestAndSideBySide()
    {
        // Twice on one connection in one transaction: the second call replaces the first's rows.
        TZkKbmMemTable fill1, read1, fill2, read2;
        bindCall(fill1, StockCall{.pb = QStringLiteral("PB01")});
        bindCall(fill2, StockCall{.pb = QStringLiteral("PB02")});
        const QString tools = QStringLiteral("SELECT string_agg(ma_pb || ma_ccdc, ',' ORDER BY ma_pb, ma_ccdc) FROM tmp_tgccdc8");
        read1.setSql(tools);
        read2.setSql(tools);
        // read1 stands before fill2 and must keep the rows of PB01. If the second call added to
        // the tables instead of replacing them, read2 would show PB01 too.
        s->dm->qMDS.GetMultiQueryData({&fill1, &read1, &fill2, &read2});
        QCOMPARE(firstText(read1), QStringLiteral("PB01T1,PB01T2,PB01T3,PB01T4"));
        QCOMPARE(firstText(read2), QStringLiteral("PB02T1,PB02T3"));

        // Two workstations' runs at the same time, each holding its tables while the other
        // fills its own: each reads its own rows on its own connection.
        struct Run {
            // What a thread brings back. Failures travel as text in `error`, and the checks are
            // made on the main thread after both have ended.
            QString unit, rows, backend, error;
        } runs[2] = {{QStringLiteral("PB01"), {}, {}, {}}, {QStringLiteral("PB02"), {}, {}, {}}};
        auto work = [this](Run* run) {
            // An exception that leaves a thread's function ends the program, so it is caught here
            // and handed over as text.
            try {
                TZkKbmMemTable fill, wait, read;
                bindCall(fill, StockCall{.pb = run->unit});
                // Holds the request for half a second between filling and reading, so that the two
                // runs overlap. The cast turns the void result into a text column that can be read
                // back.
                wait.setSql(QStringLiteral("SELECT pg_sleep(0.5)::text"));
                read.setSql(QStringLiteral("SELECT string_agg(ma_pb || ma_ccdc, ',' ORDER BY ma_pb, ma_ccdc),"
                                           " pg_backend_pid()::text FROM tmp_tgccdc8"));
                // The queries go out in this order on one connection: fill, wait, read. Each
                // thread has its own three tables, and the data module is what they share.
                s->dm->qMDS.GetMultiQueryData({&fill, &wait, &read});
                read.first();
                run->rows = read.field(0)->asString();
                run->backend = read.field(1)->asString();
            } catch (const std::exception& e) {
                run->error = QString::fromUtf8(e.what());
            }
        };
        // Both threads start before either is joined; joining the first at once would run them one
        // after the other.
        std::thread a(work, &runs[0]), b(work, &runs[1]);
        a.join();
        b.join();
        // Looked at before the rows, so that a failed request reports its own message and not just
        // an empty result.
        QVERIFY2(runs[0].error.isEmpty() && runs[1].error.isEmpty(), qPrintable(runs[0].error + runs[1].error));
        QCOMPARE(runs[0].rows, QStringLiteral("PB01T1,PB01T2,PB01T3,PB01T4"));
        QCOMPARE(runs[1].rows, QStringLiteral("PB02T1,PB02T3"));
        // Two different server processes mean two connections, which is what keeps temporary
        // tables of the same name apart.
        QVERIFY(runs[0].backend != runs[1].backend);
        // The next request on a pooled connection finds no table of an earlier run.
        TZkKbmMemTable probe;
        // to_regclass gives NULL for a table that does not exist, where a plain SELECT from it
        // would raise an error. coalesce turns that NULL into "none".
        probe.setSql(QStringLiteral("SELECT coalesce(to_regclass('pg_temp.tmp_tgccdc8')::text, 'none')"));
        s->dm->qMDS.GetMultiQueryData({&probe});
        QCOMPARE(firstText(probe), QStringLiteral("none"));
    }

    void variantsListTheirRows_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("disabled");
        // The full set of columns, for the two variants that show opening, movements and closing.
        // The incoming and outgoing columns here contain the transfers.
        const QStringList all = {"loai", "ma_nhom", "ma_ccdc", "ten_ccdc", "dvt", "du_no1_l", "du_no1", "ps_no_l", "ps_no",
                                 "ps_co_l", "ps_co", "du_no2_l", "du_no2"};
        // For the variants that show the closing stock without the movements.
        const QStringList closing = {"loai", "ma_ccdc", "ten_ccdc", "dvt", "du_no2_l", "du_no2"};
        // Group rows have loai 0 and come before their tools, which have loai 1 and an indented
        // name. T1 over both units: opening 10, in 5 + 4 = 9, out 3 + 4 = 7, closing 12; in
        // amounts 1.000.000 + 1.000.000 - 700.000 = 1.300.000. T2 ends at 5 - 6 = -1 with an
        // amount of 0.
        QTest::newRow("80120 groups and tools")
            << 80120 << all
            << QStringList{"0/CC01/CC01/Dụng cụ văn phòng//15/1500000/9/1000000/13/1200000/11/1300000",
                           "1/CC01/T1/     Máy tính cầm tay/Cái/10/1000000/9/1000000/7/700000/12/1300000",
                           "1/CC01/T2/     Bộ bàn ghế/Bộ/5/500000/0/0/6/500000/-1/0",
                           "0/CC02/CC02/Thiết bị điện//6/1100000/3/650000/2/300000/7/1450000",
                           "1/CC02/T3/     Quạt điện/Chiếc/4/800000/3/650000/0/0/7/1450000",
                           "1/CC02/T4/     Ổ cắm/Cái/2/300000/0/0/2/300000/0/0"}
            << QStringList{"txtNgay1"};
        // The group rows of 80120 with the same figures, without the tools beneath them.
        QTest::newRow("80125 groups") << 80125 << all
                                      << QStringList{"0/CC01/CC01/Dụng cụ văn phòng//15/1500000/9/1000000/13/1200000/11/1300000",
                                                     "0/CC02/CC02/Thiết bị điện//6/1100000/3/650000/2/300000/7/1450000"}
                                      << QStringList{"txtNgay1"};
        // T4 ends at nothing and is dropped; T2's -1 with no amount stays.
        QTest::newRow("80022 closing, non-zero")
            << 80022 << closing
            << QStringList{"0/CC01/Dụng cụ văn phòng//11/1300000", "1/T1/     Máy tính cầm tay/Cái/12/1300000",
                           "1/T2/     Bộ bàn ghế/Bộ/-1/0", "0/CC02/Thiết bị điện//7/1450000",
                           "1/T3/     Quạt điện/Chiếc/7/1450000"}
            << QStringList{"txtNgay1", "txtMa_CCDC"};
        // The closing of CC01 is 12 - 1 = 11: the negative T2 is counted in its group.
        QTest::newRow("80024 closing per group")
            << 80024 << closing << QStringList{"0/CC01/Dụng cụ văn phòng//11/1300000", "0/CC02/Thiết bị điện//7/1450000"}
            << QStringList{"txtNgay1", "txtMa_CCDC"};
        // These rows carry neither group nor loai. PB01 closes at 8 - 1 + 1 + 0 = 8 for 900.000 +
        // 200.000, and PB02 at 4 + 6 = 10 for 400.000 + 1.250.000.
        QTest::newRow("80032 per managing unit")
            << 80032 << QStringList{"ma_pb", "ten_pb", "du_no2_l", "du_no2"}
            << QStringList{"PB01/Phòng hành chính/8/1100000", "PB02/Phòng kế toán/10/1650000"}
            << QStringList{"txtNgay1", "txtMa_Pb", "txtMA_DVSD"};
    }
    void variantsListTheirRows()
    {
        QFETCH(int, rid);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, disabled);
        auto form = open(rid);
        // Tests all five boxes both ways: those named in `disabled` must be off and the rest on.
        // txtMa_LTS is in none of the lists, so it has to be enabled in all variants.
        for (const char* name : {"txtNgay1", "txtMa_CCDC", "txtMa_Pb", "txtMA_DVSD", "txtMa_LTS"})
            QCOMPARE(form->findChild<QLineEdit*>(QString::fromLatin1(name))->isEnabled(),
                     !disabled.contains(QString::fromLatin1(name)));
        int previews = 0;
        auto pages = runOnce(*form, &previews);
        QCOMPARE(previews, 1);
        QCOMPARE(rowsOf((*form->lastRun().table(QStringLiteral("qtmp_ts"))), fields), rows);

        // The totals sum the tool rows only.
        form->lastRun().table(QStringLiteral("qTong"))->first();
        // One expected row serves the five variants, although they list different rows: the totals
        // do not depend on the grouping. Quantities: 21 + 12 - 15 = 18; amounts: 2.600.000 +
        // 1.650.000 - 1.500.000 = 2.750.000. The transfers of 4 for 400.000 are already within the
        // 12 and the 15 and are not added again.
        QCOMPARE(rowsOf((*form->lastRun().table(QStringLiteral("qTong"))), {"du_no1_l", "du_no1", "ps_no_l", "ps_no", "ps_no_l_dc", "ps_no_dc", "ps_co_l", "ps_co",
                                      "ps_co_l_dc", "ps_co_dc", "du_no2_l", "du_no2"}),
                 QStringList{"21/2600000/12/1650000/4/400000/15/1500000/4/400000/18/2750000"});
        // The variant per managing unit has no loai column, so there is nothing to split into
        // groups and tools.
        if (fields.contains(QStringLiteral("loai"))) {
            qint64 tools = 0, groups = 0;
            // Adds the closing amounts of group rows and tool rows apart. Adding all rows together
            // would count each amount twice where both kinds are listed.
            for ((*form->lastRun().table(QStringLiteral("qtmp_ts"))).first(); !(*form->lastRun().table(QStringLiteral("qtmp_ts"))).eof(); (*form->lastRun().table(QStringLiteral("qtmp_ts"))).next())
                ((*form->lastRun().table(QStringLiteral("qtmp_ts"))).fieldByName(QStringLiteral("loai")).asInteger() == 0 ? groups : tools)
                    += whole((*form->lastRun().table(QStringLiteral("qtmp_ts"))), "du_no2");
            // 1.300.000 for CC01 and 1.450.000 for CC02.
            QCOMPARE(groups, qint64(2750000));
            // 80125 and 80024 list groups alone and leave `tools` at 0, so there the comparison
            // does not apply.
            if (tools != 0)
                QCOMPARE(tools, groups);
        }

        const QString page = pages->pageLines(0).join(QLatin1Char('\n'));
        QVERIFY2(page.contains(QStringLiteral("BÁO CÁO %1").arg(rid)), qPrintable(page.left(500)));
        // The two variants with movements print the whole period; the closing variants print the
        // last day alone.
        QVERIFY(page.contains(rid == 80120 || rid == 80125 ? QStringLiteral("Từ ngày 01/01/2026 đến ngày 31/12/2026")
                                                           : QStringLiteral("Đến ngày 31/12/2026")));
        QVERIFY2(page.contains(QStringLiteral("Tổng cộng")) && page.contains(QStringLiteral("2.750.000")), qPrintable(page));
        QVERIFY(!page.contains(QStringLiteral("Đơn vị mẫu")));
        saveTestPage(pages->pages[0], QStringLiteral("tool_stock_%1").arg(rid));
    }

    void stockPagePrints()
    {
        auto form = open(80120);
        form->show();
        saveScreen(form.get(), QStringLiteral("tool_stock_form"));
        form->groupRow()->codeBox()->setText(QStringLiteral("CC01"));
        // The text of the box is not enough: check() accepts the code, and the description line
        // with the group's name is expected on the page because of it.
        QVERIFY(form->groupRow()->check());
        auto pages = runOnce(*form);
        const QStringList lines = pages->pageLines(0);
        const QString page = lines.join(QLatin1Char('\n'));
        for (const char* text : {"Số đầu kỳ", "Số tăng trong kỳ", "Số giảm trong kỳ", "Số cuối kỳ", "Tên công cụ, dụng cụ",
                                 "Nhóm CCDC: CC01 - Dụng cụ văn phòng", "Máy tính cầm tay", "12,00", "-1,00",
                                 "1.300.000", "Thủ trưởng đơn vị", "Trang 1"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), text);
        // The line numbers count the group row too: 1 group, 2 tools.
        const QStringList numbered = lines.filter(QRegularExpression(QStringLiteral("^\\s*3 \\|")));
        // Exactly one line may begin with the number 3. The size is tested first in the same
        // condition, so at(0) is not reached on an empty list.
        QVERIFY2(numbered.size() == 1 && numbered.at(0).contains(QStringLiteral("T2")), qPrintable(page));
        // T2's amount is zero and prints blank.
        QVERIFY2(!numbered.at(0).contains(QStringLiteral("| 0 |")), qPrintable(numbered.at(0)));
        // The folder and the PDF in it are removed when `dir` goes out of scope.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("thnxt.pdf"));
        orv::report::exportPdf(*pages, pdf);
        // A rough test that a document with content was written: an empty or broken-off file would
        // be smaller.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        saveTestPage(pages->pages[0], QStringLiteral("tool_stock_page"));
    }

    void inventorySheetIsWrittenAndOpened()
    {
        // 30 tools more in a group of their own, for the long sheet.
        QString extra = QStringLiteral("INSERT INTO dmnccdc (ma_dv2, ma_hieu, ten_hieu, chitiet) VALUES ('DV01', 'CD', 'Nhóm dài', 'C');");
        // Tool i gets the code L01 to L30, a quantity of i and an amount of i x 1.000, so every
        // row can be told from its neighbours and the sum is known. The padded number fills all
        // three %1 places. The ids run from 5001 to 5030, which is the range removed afterwards.
        for (int i = 1; i <= 30; ++i)
            extra += QStringLiteral("INSERT INTO dmccdc (ma_dv2, ma_hieu, ten_hieu, dvt, ma_nhom) VALUES ('DV01', 'L%1', 'Dụng cụ %1', 'Cái', 'CD');"
                                    "INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', %2, 'PB02', 'L%1', %3, %4);")
                         .arg(i, 2, 10, QLatin1Char('0')).arg(5000 + i).arg(i).arg(i * 1000);
        s->db->exec(extra);
        // The destructor clears up on every way out, since a failing QCOMPARE or a QSKIP returns
        // from the middle of the test. Left in place, the rows would change the totals of other
        // tests. They go in reverse order of insertion: balances, tools, group.
        struct Undo {
            TestDatabase* db;
            ~Undo() { db->exec(QStringLiteral("DELETE FROM duccdc WHERE id > 5000; DELETE FROM dmccdc WHERE ma_nhom = 'CD';"
                                              " DELETE FROM dmnccdc WHERE ma_hieu = 'CD';")); }
        } undo{s->db.get()};

        // Starts the list afresh, so that at(0) and at(1) below are the two workbooks of this
        // test.
        m_opened.clear();
        auto form = open(80042);
        QVERIFY(!form->txtNgay1()->isEnabled());
        // One tool of one managing unit.
        form->toolRow()->codeBox()->setText(QStringLiteral("T1"));
        QVERIFY(form->toolRow()->check());
        form->departmentRow()->codeBox()->setText(QStringLiteral("PB01"));
        QVERIFY(form->departmentRow()->check());
        // No preview: this variant writes a workbook and passes it to the opener.
        QCOMPARE(click(*form), 0);
        QCOMPARE(m_opened.size(), 1);
        const QString one = m_opened.at(0);
        // The file name is a T, nineteen more capital letters and .XLSX; two runs must give
        // different names, as is checked further down.
        QVERIFY2(QRegularExpression(QStringLiteral("^T[A-Z]{19}\\.XLSX$")).match(QFileInfo(one).fileName()).hasMatch(), qPrintable(one));
        QCOMPARE(QFileInfo(one).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        {
            const Filled f(one);
            QCOMPARE(f.value("B1"), QStringLiteral("BIÊN BẢN KIỂM KÊ CÔNG CỤ, DỤNG CỤ"));
            QCOMPARE(f.value("B2"), QStringLiteral("Đơn vị quản lý: PB01 - Phòng hành chính"));
            // The band begins in row 13, so ROW()-12 numbers its rows from 1 without a stored
            // value.
            QCOMPARE(f.formula("B13"), QStringLiteral("ROW()-12"));
            QCOMPARE(f.value("C13"), QStringLiteral("Máy tính cầm tay"));
            QCOMPARE(f.value("D13"), QStringLiteral("T1"));
            QCOMPARE(f.value("E13"), QStringLiteral("Cái"));
            // The stock of T1 at PB01 alone: 10 + 5 - 3 - 4 = 8, and 1.000.000 + 600.000 - 300.000
            // - 400.000 = 900.000.
            QCOMPARE(f.value("F13").toDouble(), 8.0);
            QCOMPARE(f.value("G13").toDouble(), 900000.0);
            QCOMPARE(f.value("H13").toDouble(), 8.0);
            QCOMPARE(f.value("I13").toDouble(), 900000.0);
            QCOMPARE(f.formula("J13"), QStringLiteral("F13-H13"));
            QCOMPARE(f.value("C14"), QStringLiteral("Cộng"));
            // With a single tool the sum still has the form of a range, from row 13 to row 13.
            QCOMPARE(f.formula("G14"), QStringLiteral("SUM(G13:G13)"));
            QCOMPARE(f.value("C16"), QStringLiteral("Người lập biểu"));
            QCOMPARE(f.value("D16"), QStringLiteral("Kế toán trưởng"));
            QCOMPARE(f.value("D21"), QStringLiteral("Trần Thị Bình"));
            // Searched in the raw XML, where an ampersand is written as &amp;.
            QVERIFY(f.sheetXml.contains(QStringLiteral("Trang &amp;P / &amp;N")));
            // The area ends at row 21, the row of the signers' names, and has to move with the
            // length of the band.
            QCOMPARE(f.definedName(QStringLiteral("_xlnm.Print_Area")), QStringLiteral("BBKKCCDC!$B$1:$K$21"));
        }

        // Thirty tools and no managing unit: the band grows, its formulas follow each row, the
        // sums cover exactly the band, and the unit line is empty again.
        form->toolRow()->codeBox()->clear();
        // An emptied box needs check() as well, so that the tool and the unit of the first run no
        // longer filter the second.
        QVERIFY(form->toolRow()->check());
        form->departmentRow()->codeBox()->clear();
        QVERIFY(form->departmentRow()->check());
        form->groupRow()->codeBox()->setText(QStringLiteral("CD"));
        QVERIFY(form->groupRow()->check());
        QCOMPARE(click(*form), 0);
        QCOMPARE(m_opened.size(), 2);
        const QString thirty = m_opened.at(1);
        // The second run must not overwrite the first workbook, which could still be open in
        // another program.
        QVERIFY(thirty != one);
        QVERIFY(QFileInfo::exists(one));
        {
            const Filled f(thirty);
            QCOMPARE(f.value("B2"), QString());
            for (int i = 1; i <= 30; ++i) {
                // Tool 1 is in row 13 and tool 30 in row 42, which puts the total into row 43.
                const int r = 12 + i;
                QCOMPARE(f.formula(QStringLiteral("B%1").arg(r)), QStringLiteral("ROW()-12"));
                QCOMPARE(f.value(QStringLiteral("D%1").arg(r)), QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')));
                QCOMPARE(f.formula(QStringLiteral("J%1").arg(r)), QStringLiteral("F%1-H%1").arg(r));
                QCOMPARE(f.formula(QStringLiteral("K%1").arg(r)), QStringLiteral("G%1-I%1").arg(r));
            }
            QCOMPARE(f.value("C43"), QStringLiteral("Cộng"));
            // The sums must run from row 13 to row 42: a range left at the size of the template
            // row would miss the added tools, and one reaching row 43 would include itself.
            for (const char* column : {"G", "I", "J", "K"})
                QCOMPARE(f.formula(QStringLiteral("%1%2").arg(QLatin1String(column)).arg(43)),
                         QStringLiteral("SUM(%1%2:%1%3)").arg(QLatin1String(column)).arg(13).arg(42));
            // The signature line was in row 16 with one tool. Twenty-nine more rows put it into
            // row 45, and its merged cells have to go with it.
            QVERIFY(f.merges().contains(QStringLiteral("H45:K45")));  // the signature line below the band moved down
        }

        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // The workbook has been checked cell by cell at this point; what is skipped is the
        // recalculation by a spreadsheet program.
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed");
        QTemporaryDir out;
        QProcess p;
        p.setProgram(soffice);
        // A profile of its own inside the temporary folder keeps the conversion apart from the
        // user's settings and from an instance already running.
        p.setArguments({QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                        QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                        QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false,false"),
                        QStringLiteral("--outdir"), out.path(), thirty});
        p.start();
        // Allows three minutes, as the first start with an empty profile can take long.
        QVERIFY(p.waitForFinished(180000));
        // The converter names its result after the workbook and puts it into the output folder.
        QFile csv(out.filePath(QFileInfo(thirty).completeBaseName() + QStringLiteral(".csv")));
        // A missing CSV is how a failed conversion shows, so the program's error output becomes
        // the message.
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(QString::fromUtf8(p.readAllStandardError())));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
        // The lists count from 0: index 41 is row 42, and field 1 is column B. value() gives an
        // empty text for a missing place, so a short file fails the comparison and does not stop
        // the program.
        QCOMPARE(lines.value(41).split(QLatin1Char(';')).value(1), QStringLiteral("30"));  // row 42: position 30
        const QStringList totals = lines.value(42).split(QLatin1Char(';'));
        // Field 6 is column G: 1.000 x (30 x 31 / 2) = 465.000, now worked out by the formula
        // itself.
        QCOMPARE(totals.value(6), QStringLiteral("465000"));  // 1.000 + 2.000 + ... + 30.000
        // Field 10 is column K, the sum of G minus I. It is 0 because the counted amounts were
        // filled in equal to the book amounts.
        QCOMPARE(totals.value(10), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestToolStock)
#include "tst_tool_stock.moc"

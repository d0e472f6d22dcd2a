// The report run as data rows, without widgets or a database: a plan goes in, a fake context
// answers its fetch, and the prepared pages' dump shows what was bound and written. Also the
// amount condition and the filter values every report form builds its plan from.
#include "framework/client/AmountCondition.h"
#include "framework/client/SqlStatement.h"
#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/Report.h"
#include "reports/run/FilterValues.h"
#include "reports/run/ReportContext.h"
#include "reports/run/ReportRun.h"

#include <QtTest>

#include <stdexcept>

using orv::data::FieldType;
using orv::data::MemTable;

namespace {

// The line separator inside a multi-line text, both in the descriptions the plans carry and in
// those FilterValues is expected to build.
const QString CR = QString(QChar(13));

// Samples in every memo the run writes: none of them may reach a page.
const char* const Layout = R"(<report>
  <variable name="VDVT" value="'mẫu đơn vị tiền'"/>
  <page name="Page1">
    <reportTitle height="40">
      <memo name="txtTEN_CQ1" w="100" h="5">CƠ QUAN MẪU</memo>
      <memo name="txtTITLE" y="5" w="100" h="5">TIÊU ĐỀ MẪU</memo>
      <memo name="txtTHOIGIAN" y="10" w="100" h="5">Thời gian mẫu</memo>
      <memo name="txtTHOIGIAN2" y="15" w="100" h="5">Thời gian 2 mẫu</memo>
      <memo name="txtDOITUONG" y="20" w="100" h="10">Đối tượng mẫu</memo>
      <memo name="txtThongTu" y="30" w="100" h="5" html="true">Mẫu số mẫu</memo>
      <memo name="txtMa" y="35" w="30" h="5">Mã mẫu</memo>
      <memo name="unitLine" x="100" y="35" w="60" h="5">[VDVT] [rDBF2.TEN_CQX]</memo>
    </reportTitle>
    <masterData name="Groups" dataset="rDS" height="5">
      <memo w="30" h="5">[rDS.MA]</memo>
      <detailData name="Rows" dataset="rBD" height="5"><memo x="10" w="50" h="5">- [rBD.TEN]</memo></detailData>
    </masterData>
    <reportSummary height="5"><memo name="txtNLB" w="50" h="5">Người lập mẫu</memo>
      <memo name="txtTEN_NLB" x="50" w="50" h="5">Tên mẫu</memo></reportSummary>
  </page>
  <page name="Page2"><reportTitle height="5"><memo w="50" h="5">TRANG HAI</memo></reportTitle></page>
</report>)";

/// Answers a plan's fetch from rows given per table name, and remembers the plan it saw.
class FakeContext : public ReportContext {
public:
    // The run puts this code in the header row, where the layout's unitLine reads it as
    // rDBF2.TEN_CQX.
    QString unit() const override { return QStringLiteral("DV01"); }
    QString subordinateUnit() const override { return {}; }
    int year() const override { return 2026; }
    QString preparer() const override { return QStringLiteral("Nguyễn Văn An"); }
    // Given in mixed case on purpose: the page is expected to show it in capitals, so the
    // conversion belongs to the run.
    QString unitName1() const override { return QStringLiteral("Ủy ban tỉnh"); }
    QString unitName2() const override { return QStringLiteral("Sở Tài chính"); }
    // Knows one variable, the caption over the preparer's name; any other name gives a null
    // string.
    QString sysvar(const QString& name) const override
    {
        return name == QLatin1String("NLB") ? QStringLiteral("Người lập biểu") : QString();
    }
    // Stands in for the database: one table comes back for each table of the plan, in the plan's
    // order. The SQL is not executed; the table's name and tag alone decide its rows.
    FetchedTables fetch(const ReportPlan& plan) override
    {
        // Recorded before the failure check, so a fetch that throws is remembered and counted too.
        seen = plan;
        ++fetches;
        // toStdString encodes as UTF-8, and the failure test decodes what() the same way.
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        std::vector<std::shared_ptr<orv::data::Dataset>> out;
        for (const ReportTable& t : plan.tables) {
            // The fields are created even when no rows follow, because the layout's expressions
            // name MA and TEN and an empty table must still have them.
            auto table = std::make_shared<MemTable>(t.name);
            table->addField(QStringLiteral("MA"), FieldType::String, 10);
            table->addField(QStringLiteral("TEN"), FieldType::String, 50);
            table->open();
            // Only tables with tag 0 get rows. The call carries tag 1 and comes back empty, which
            // keeps one result per planned table. A name missing from the map also gives an empty
            // table.
            if (t.tag == 0)
                for (const auto& [ma, ten] : rows.value(t.name)) {
                    table->append();
                    table->fieldByName(QStringLiteral("MA")).setAsString(ma);
                    table->fieldByName(QStringLiteral("TEN")).setAsString(ten);
                    table->post();
                }
            out.push_back(table);
        }
        return {out, {}};
    }

    // Rows by table name as the plan spells it, each a pair of MA and TEN.
    QHash<QString, QVector<std::pair<QString, QString>>> rows;
    // When not empty, fetch throws this text instead of answering.
    QString failure;
    ReportPlan seen;
    int fetches = 0;
};

/// The first of `lines` that contains `text`; -1 when none does.
int lineOf(const QStringList& lines, const QString& text)
{
    // Matches by substring from the top, so a text that also stands in a heading is found there
    // first.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

// The plan most tests start from: a call that fills, then a master table and its detail table. The
// dataset names rDS and rBD must match those of the layout's bands, otherwise the bands have no
// rows to print.
ReportPlan groupsAndRows()
{
    ReportPlan p;
    // The reference is used up before the next add, so it does not matter whether adding moves the
    // tables already in the list.
    ReportTable& call = p.add(QStringLiteral("fill"), 1, QStringLiteral("SELECT * FROM pfill(:pma_dv2, :pma_lts)"));
    // Only one of the call's two parameters gets a value; the other stays unset, so that a test
    // can see it reach the context as NULL.
    call.statement.set(QStringLiteral("pma_dv2"), QStringLiteral("DV01"));
    p.add(QStringLiteral("groups"), 0, QStringLiteral("SELECT * FROM tmp_groups"), QStringLiteral("rDS"));
    // Links the detail rows to the master: while rDS stands on G1, rBD shows the rows whose MA is
    // G1.
    p.add(QStringLiteral("rows"), 0, QStringLiteral("SELECT * FROM tmp_rows"), QStringLiteral("rBD")).detail =
        ReportTable::DetailLink{QStringLiteral("rDS"), QStringLiteral("MA"), QStringLiteral("MA")};
    return p;
}

}  // namespace

// Each test builds a plan, sets the fake context's rows or failure, and looks at the returned
// tables and pages. Context and report are members shared by all tests, so init resets the context
// and every run loads the layout afresh.
class TestReportRun : public QObject {
    Q_OBJECT
    FakeContext ctx;
    orv::report::Report report;

    // Goes through the steps in the order used here: layout, style, signatures, then the plan. The
    // ReportRun is gone when this returns, while tests go on reading tables and pages, so the
    // result may not depend on it.
    ReportResult runOnce(const ReportPlan& plan)
    {
        // Loading again brings back the sample texts, so a second run within one test does not
        // inherit what the first one wrote.
        report.loadXml(Layout, QStringLiteral("run"));
        ReportRun run(ctx, report);
        run.restyle();
        run.writeSignatures();
        return run.run(plan);
    }

private slots:
    // QtTest calls this before every test function. The two rows of G1 are kept apart by one of
    // G2, so the detail link has to pick rows by value; taking neighbouring rows would not pass.
    void init()
    {
        ctx.rows = {{QStringLiteral("groups"), {{"G1", "Nhóm một"}, {"G2", "Nhóm hai"}}},
                    {QStringLiteral("rows"), {{"G1", "Máy A"}, {"G2", "Máy B"}, {"G1", "Máy C"}}}};
        // A failure text left by one test would make every later fetch throw.
        ctx.failure.clear();
        ctx.fetches = 0;
    }

    void planInPagesOut()
    {
        ReportPlan plan = groupsAndRows();
        plan.title = QStringLiteral("BẢNG KÊ");
        plan.period = QStringLiteral("Năm 2026");
        plan.period2 = QStringLiteral("Từ ngày 01/01/2026 đến ngày 31/12/2026");
        // Two lines in one memo; the second also shows that text after the carriage return reaches
        // the page.
        plan.description = QStringLiteral("Loại tài sản: Đặc biệt") + CR + QStringLiteral("Nhóm tài sản: G1 - Nhóm một");
        // Legal form 2 with asset class 1 is expected to print as "Mẫu số 2A".
        plan.legalForm = 2;
        plan.assetClass = 1;
        // Makes the run replace the sample value of the layout variable VDVT, so unitLine begins
        // with "Nghìn đồng".
        plan.moneyInThousands = true;
        // Sets a memo by its name; the memo's own sample text must be gone afterwards.
        plan.captions = {{QStringLiteral("txtMa"), QStringLiteral("Mã nhóm")}};
        // Adds the one-row table dbf2, from which unitLine takes the unit after the currency text.
        plan.headerRow = true;
        plan.pageShown = QStringLiteral("Page1");
        plan.pageHidden = QStringLiteral("Page2");
        const ReportResult result = runOnce(plan);

        // The statements reached the context as planned, the call first.
        QCOMPARE(ctx.fetches, 1);
        // The header row is not among them: it is made by the run, not fetched.
        QCOMPARE(ctx.seen.tables.size(), 3);
        QCOMPARE(ctx.seen.tables[0].tag, 1);
        // Bound as pma_dv2 and read as PMA_DV2: parameter names ignore case.
        QCOMPARE(ctx.seen.tables[0].statement.value(QStringLiteral("PMA_DV2")).toString(), QStringLiteral("DV01"));
        QVERIFY(ctx.seen.tables[0].statement.value(QStringLiteral("pma_lts")).isNull());
        // Every table comes back by its name, with the header row as dbf2.
        QCOMPARE(result.table(QStringLiteral("GROUPS"))->recordCount(), 2);
        QCOMPARE(result.table(QStringLiteral("dbf2"))->fieldByName(QStringLiteral("TEN_CQX")).asString(),
                 QStringLiteral("DV01"));
        // An unknown name gives a null pointer, not an exception, so callers have to test it.
        QVERIFY(!result.table(QStringLiteral("none")));

        QVERIFY(result.pages);
        QCOMPARE(result.pages->pageCount(), 1);  // Page2 hidden
        // Joined into one string so that every text can be searched for wherever its memo lands on
        // the page.
        const QString page = result.pages->pageLines(0).join(QLatin1Char('\n'));
        for (const QString& text : {QStringLiteral("ỦY BAN TỈNH"), QStringLiteral("BẢNG KÊ"), QStringLiteral("Năm 2026"),
                                    QStringLiteral("Từ ngày 01/01/2026 đến ngày 31/12/2026"),
                                    QStringLiteral("Nhóm tài sản: G1 - Nhóm một"), QStringLiteral("Mẫu số 2A"),
                                    QStringLiteral("Mã nhóm"), QStringLiteral("Nghìn đồng DV01"),
                                    QStringLiteral("Người lập biểu"), QStringLiteral("Nguyễn Văn An")})
            QVERIFY2(page.contains(text), qPrintable(text + QLatin1String(" in\n") + page));
        // Every sample of the layout says "mẫu" or "MẪU"; the legal form's "Mẫu số" is the run's.
        QVERIFY2(!page.contains(QStringLiteral("mẫu")) && !page.contains(QStringLiteral("MẪU")), qPrintable(page));
        // The detail rows follow their group.
        const QStringList lines = result.pages->pageLines(0);
        const auto at = [&](const QString& text) { return lineOf(lines, text); };
        // The chain of comparisons fixes the printed order G1, Máy C, G2, Máy B. Máy C is fetched
        // after Máy B, so it can precede G2 only if the details are taken group by group.
        QVERIFY(at(QStringLiteral("G1")) < at(QStringLiteral("Máy C")));
        QVERIFY(at(QStringLiteral("Máy C")) < at(QStringLiteral("G2")));
        QVERIFY(at(QStringLiteral("G2")) < at(QStringLiteral("Máy B")));
        QVERIFY(!page.contains(QStringLiteral("TRANG HAI")));
    }

    // Covers the plan's optional parts: swapping the shown and hidden page, one period line for
    // two memos, and a missing title.
    void unsetTextsKeepTheLayoutAndTheOtherPageShows()
    {
        ReportPlan plan = groupsAndRows();
        plan.period = QStringLiteral("Năm 2026");
        plan.pageShown = QStringLiteral("Page2");
        plan.pageHidden = QStringLiteral("Page1");
        const ReportResult result = runOnce(plan);
        const QString dump = result.pages->dump();
        QVERIFY(dump.contains(QStringLiteral("TRANG HAI")));
        // The rows are fetched in this run too; they are absent because the bands that print them
        // belong to the hidden page.
        QVERIFY(!dump.contains(QStringLiteral("Máy A")));
        // Without a second period line both period memos read the one given.
        plan.pageShown = QStringLiteral("Page1");
        plan.pageHidden = QStringLiteral("Page2");
        // The second run uses the same plan object with the pages swapped back.
        const QString first = runOnce(plan).pages->pageLines(0).join(QLatin1Char('\n'));
        // One for txtTHOIGIAN and one for txtTHOIGIAN2, which falls back to the first period.
        QCOMPARE(first.count(QStringLiteral("Năm 2026")), 2);
        QVERIFY(first.contains(QStringLiteral("TIÊU ĐỀ MẪU")));  // no title in the plan: the layout's
    }

    // Shows that pages are made on demand. The checks depend on their order: the pages made so far
    // are counted first, because reading the dump makes all the rest.
    void theRunMakesItsFirstPageAndTheRestWhenRead()
    {
        QVector<std::pair<QString, QString>> groups;
        // Enough groups to fill more than 40 pages; without detail rows each group prints a single
        // line.
        for (int i = 0; i < 3000; ++i)
            groups.push_back({QStringLiteral("G%1").arg(i), QStringLiteral("Nhóm %1").arg(i)});
        ctx.rows = {{QStringLiteral("groups"), groups}, {QStringLiteral("rows"), {}}};
        const ReportResult result = runOnce(groupsAndRows());
        // madeSoFar looks at the pages without driving the preparation on, unlike the arrow
        // operator used for the dump below.
        const int made = result.pages.madeSoFar()->pageCount();
        QVERIFY(made >= 1 && made <= 2);
        // Set while pages are still to be made, and null once the last one is done.
        QVERIFY(result.pages.preparation());
        // Read whole, the pages are those the layout gives at once over the same rows.
        const QString whole = result.pages->dump();
        QVERIFY(!result.pages.preparation());
        // A second preparation, made in one go from the same report, must give the same text, so
        // working in steps may not change page breaks or content.
        QCOMPARE(whole, report.prepare()->dump());
        QVERIFY(result.pages->pageCount() > 40);
        // The last group is there, so the preparation went to the end of the rows.
        QVERIFY(whole.contains(QStringLiteral("G2999")));
    }

    // With preparePages off the result has no pages at all, but the fetched tables are still
    // returned for the caller to use.
    void workbookPlansPrepareNoPages()
    {
        ReportPlan plan = groupsAndRows();
        plan.preparePages = false;
        const ReportResult result = runOnce(plan);
        QVERIFY(!result.pages);
        QCOMPARE(result.table(QStringLiteral("rows"))->recordCount(), 3);
    }

    void aFailedFetchEndsTheRunWithTheServersText()
    {
        ctx.failure = QStringLiteral("ERROR: function pfill(unknown) does not exist");
        ReportPlan plan = groupsAndRows();
        plan.title = QStringLiteral("BẢNG KÊ");
        // The steps of runOnce are written out here without restyle and writeSignatures, so only
        // run itself could change the memos checked below.
        report.loadXml(Layout, QStringLiteral("run"));
        ReportRun run(ctx, report);
        try {
            run.run(plan);
            // QFAIL records the failure and leaves the test function, so the handler below sees
            // only what run throws.
            QFAIL("the run went on after a failed fetch");
        } catch (const std::runtime_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), ctx.failure);
        }
        // Nothing was written before the fetch failed.
        QCOMPARE(report.findMemo(QStringLiteral("txtTITLE"))->text, QStringLiteral("TIÊU ĐỀ MẪU"));
    }

    void virtualTablesOverTheFetchedRows()
    {
        // One fetched table; the groups and each group's rows are SQL over it, the rows
        // following the group the report prints.
        ReportPlan plan;
        // No dataset name here: the layout's rDS and rBD are served by the virtual tables below.
        plan.add(QStringLiteral("rows"), 0, QStringLiteral("SELECT * FROM tmp_rows"));
        // qvG supplies the groups, qvR0 filters the fetched rows, and qvR reads qvR0, so a virtual
        // table can build on an earlier one. The :MA of qvR takes its value from the current row
        // of its master qvG. The descending order puts G2 first, the reverse of the fetched rows,
        // which proves that the order comes from the SQL.
        plan.virtualTables = {
            {QStringLiteral("qvG"), QStringLiteral("select MA, min(TEN) as TEN from rows group by MA order by MA desc"),
             {QStringLiteral("rows")}, {}, QStringLiteral("rDS"), {}, {}, {}},
            {QStringLiteral("qvR0"), QStringLiteral("select * from rows where TEN <> 'Máy C'"), {QStringLiteral("rows")},
             {}, {}, {}, {}, {}},
            {QStringLiteral("qvR"), QStringLiteral("select * from qvR0 where MA = :MA"), {QStringLiteral("qvR0")},
             QStringLiteral("MA"), QStringLiteral("rBD"), QStringLiteral("qvG"), QStringLiteral("MA"), {}},
        };
        const ReportResult result = runOnce(plan);
        const QStringList lines = result.pages->pageLines(0);
        const auto at = [&](const QString& text) { return lineOf(lines, text); };
        // Checked first because lineOf gives -1 for a missing text, which would pass every "less
        // than" below.
        QVERIFY(at(QStringLiteral("G2")) >= 0);
        QVERIFY(at(QStringLiteral("G2")) < at(QStringLiteral("Máy B")));
        QVERIFY(at(QStringLiteral("Máy B")) < at(QStringLiteral("G1")));
        QVERIFY(at(QStringLiteral("G1")) < at(QStringLiteral("Máy A")));
        QCOMPARE(at(QStringLiteral("Máy C")), -1);
        // The detail dataset itself follows its master's current row.
        orv::data::Dataset* groups = result.table(QStringLiteral("qvG"));
        orv::data::Dataset* rows = result.table(QStringLiteral("qvR"));
        QVERIFY(groups && rows);
        // After the first page is read the groups stand on their first row, G2, and the detail
        // already holds that group's row.
        QCOMPARE(rows->fieldByName(QStringLiteral("TEN")).asString(), QStringLiteral("Máy B"));
        // Moving the master is enough: the detail reads its rows again for G1. Máy C is filtered
        // out, so one row remains of the two fetched.
        groups->next();
        QCOMPARE(rows->recordCount(), 1);
        QCOMPARE(rows->fieldByName(QStringLiteral("TEN")).asString(), QStringLiteral("Máy A"));

        // The rows of each group read in the groups' database, from its copy of the fetched
        // rows: the same pages.
        ReportPlan shared = plan;
        // Here qvR names no source tables and gives qvG as its database, where rows already exists
        // because qvG reads it. The filter of qvR0 moves into the statement itself.
        shared.virtualTables = {plan.virtualTables[0],
                                {QStringLiteral("qvR"), QStringLiteral("select * from rows where TEN <> 'Máy C' and MA = :MA"),
                                 {}, {}, QStringLiteral("rBD"), QStringLiteral("qvG"), QStringLiteral("MA"), QStringLiteral("qvG")}};
        // Kept as text before the next run loads the layout into the shared report again.
        const QString pages = result.pages->dump();
        QCOMPARE(runOnce(shared).pages->dump(), pages);
        // Only a virtual table has a database to share.
        shared.virtualTables[1].database = QStringLiteral("rows");
        // The name rows exists, but as a fetched table. That is a mistake in the plan, reported as
        // logic_error and not as a data error.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, runOnce(shared));

        // A statement that fails ends the run before any text is written.
        plan.title = QStringLiteral("BẢNG KÊ");
        // Breaks the second of three virtual tables, so the run fails after the first one has been
        // set up.
        plan.virtualTables[1].sql = QStringLiteral("select * from no_such_rows");
        // Restores the sample title that the earlier runs may have replaced; the last check relies
        // on it.
        report.loadXml(Layout, QStringLiteral("run"));
        ReportRun run(ctx, report);
        QVERIFY_THROWS_EXCEPTION(orv::data::DataError, run.run(plan));
        QCOMPARE(report.findMemo(QStringLiteral("txtTITLE"))->text, QStringLiteral("TIÊU ĐỀ MẪU"));
    }

    // The mode is the index of the chosen item in the form's box. Each row gives the condition,
    // the values it binds and the line that describes it.
    void amountCondition_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("line");
        // The first amount is 1234567.9999, since the scaled value counts ten-thousandths. Cut off
        // it gives 1234567; rounding would give 1234568. The description groups the digits with
        // dots.
        QTest::newRow("0 =") << 0 << "(t.tien = :p1)" << QStringList{"p1=1234567"} << "Số tiền bằng 1.234.567";
        QTest::newRow("1 >=") << 1 << "(t.tien >= :p1)" << QStringList{"p1=1234567"}
                              << "Số tiền từ 1.234.567 đồng trở lên";
        QTest::newRow("2 <=") << 2 << "(t.tien <= :p1)" << QStringList{"p1=1234567"}
                              << "Số tiền từ 1.234.567 đồng trở xuống";
        // The only mode that uses the second amount and binds a second parameter.
        QTest::newRow("3 between") << 3 << "(t.tien BETWEEN :p1 AND :p2)" << QStringList{"p1=1234567", "p2=2000000"}
                                   << "Số tiền từ 1.234.567 đến 2.000.000 đồng";
        QTest::newRow("4 none") << 4 << "" << QStringList{} << "";
        // A box with no item chosen has index -1 and must act like the mode that ignores the
        // amount.
        QTest::newRow("no item chosen") << -1 << "" << QStringList{} << "";
    }
    void amountCondition()
    {
        QFETCH(int, mode);
        QFETCH(QString, sql);
        QFETCH(QStringList, params);
        QFETCH(QString, line);
        // The boxes give whole đồng; the fraction of a typed amount is cut off, toward zero.
        AmountCondition c{AmountCondition::modeOf(mode), orv::data::Currency::fromScaled(12345679999),
                          orv::data::Currency::fromUnits(2000000)};
        QCOMPARE(c.condition(QStringLiteral("t.tien"), QStringLiteral("p1"), QStringLiteral("p2")), sql);
        // addTo appends with AND, so the statement needs a WHERE clause beforehand; "WHERE true"
        // provides one that filters nothing.
        SqlStatement s{QStringLiteral("SELECT 1 WHERE true"), {}};
        c.addTo(s, QStringLiteral("t.tien"), QStringLiteral("p1"), QStringLiteral("p2"));
        QStringList bound;
        for (const auto& [name, value] : s.params) {
            // Amounts of money are bound as whole 64-bit integers, not as Currency.
            QCOMPARE(value.typeId(), int(QMetaType::LongLong));
            bound << name + QLatin1Char('=') + value.toString();
        }
        QCOMPARE(bound, params);
        // Without a condition the statement stays exactly as it was, with no dangling AND.
        QCOMPARE(s.sql, sql.isEmpty() ? QStringLiteral("SELECT 1 WHERE true") : QStringLiteral("SELECT 1 WHERE true AND ") + sql);
        // When the amount is ignored, the lead-in passed here is dropped as well and the line is
        // empty.
        QCOMPARE(c.description(QStringLiteral("Số tiền ")), line);
    }

    // The mode can also be found from the item's text, for callers that have no index.
    void amountModeOfTheBoxText()
    {
        QCOMPARE(AmountCondition::modeOf(QStringLiteral("Trong khoảng")), AmountCondition::Between);
        QCOMPARE(AmountCondition::modeOf(QStringLiteral(">=")), AmountCondition::AtLeast);
        QCOMPARE(AmountCondition::modeOf(QStringLiteral("Bỏ qua")), AmountCondition::Ignore);
        // An area travels exactly.
        const AmountCondition area{AmountCondition::Equal, orv::data::Currency::fromScaled(125000), {}, false};
        // With the last member false the value keeps its type and fraction: 125000 ten-thousandths
        // are 12.5 and stay 12.5, where money would be cut to 12.
        QCOMPARE(area.value(area.amount1).value<orv::data::Currency>(), orv::data::Currency::fromScaled(125000));
    }

    // Start is the text present before the lines are appended, and nulls names the parameters
    // expected to be NULL, in row order.
    void filterValues_data()
    {
        QTest::addColumn<QStringList>("codes");  // group, managing unit, force
        QTest::addColumn<bool>("returnFirst");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("nulls");
        const QString g = QStringLiteral("Nhóm tài sản: 501 - Máy"), pb = QStringLiteral("Đơn vị quản lý: PB01 - Phòng");
        QTest::newRow("all blank") << QStringList{"", "  ", ""} << false << "" << "" << "PMA_LTS,PMA_PB,PMA_LL";
        // The code " 501 " comes out as "501" and the name " Máy " as "Máy", while the code of
        // three spaces leaves only a NULL parameter.
        QTest::newRow("spaces are blank, trimmed codes")
            << QStringList{" 501 ", "   ", ""} << false << "" << g << "PMA_PB,PMA_LL";
        QTest::newRow("frame order") << QStringList{"501", "PB01", ""} << false << "" << g + CR + pb << "PMA_LL";
        // A text that is not empty gets a carriage return before the first appended line.
        QTest::newRow("after the class line") << QStringList{"", "PB01", ""} << false << "Loại tài sản: Đặc biệt"
                                              << "Loại tài sản: Đặc biệt" + CR + pb << "PMA_LTS,PMA_LL";
        // With returnFirst the carriage return comes before the first line even though the text is
        // empty; the rows above show that it is left out otherwise.
        QTest::newRow("the lists' first return") << QStringList{"501", "", ""} << true << "" << CR + g
                                                 << "PMA_PB,PMA_LL";
    }
    void filterValues()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, returnFirst);
        QFETCH(QString, start);
        QFETCH(QString, lines);
        QFETCH(QString, nulls);
        const FilterValues v = FilterValues::of({{"PMA_LTS", "Nhóm tài sản: ", codes[0], " Máy "},
                                                 {"PMA_PB", "Đơn vị quản lý: ", codes[1], "Phòng"},
                                                 {"PMA_LL", "Lực lượng: ", codes[2], "Một"}});
        QString text = start;
        // Appends to the text in place, keeping what start put there.
        v.appendTo(text, returnFirst);
        QCOMPARE(text, lines);
        QStringList nullNames, names;
        for (const auto& [name, value] : v.params) {
            names << name;
            if (value.isNull())
                nullNames << name;
            else
                QCOMPARE(value.toString(), value.toString().trimmed());
        }
        // All three names stay in their order whichever codes are blank; only their values differ.
        QCOMPARE(names, (QStringList{"PMA_LTS", "PMA_PB", "PMA_LL"}));
        QCOMPARE(nullNames.join(QLatin1Char(',')), nulls);
        SqlStatement s;
        v.bind(s);
        // bind hands over the NULL parameters too, so a statement naming all three is complete
        // even when every filter is blank.
        QCOMPARE(s.params.size(), 3);
    }
};

QTEST_MAIN(TestReportRun)
#include "tst_report_run.moc"

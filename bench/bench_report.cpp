// Report engine over a balance-book layout and 100,000 asset rows: how long fetching the
// rows takes (PostgreSQL through libpq, as a baseline), preparing every page, reaching the
// first preview page, writing the PDF, and the peak memory of the process.
//
// Run: QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env build/bench/bench_report [rows [nopdf]]

#include "platform/data/Currency.h"
#include "platform/data/RowSet.h"
#include "platform/report/Exporters.h"
#include "platform/report/Report.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sys/resource.h>

#include <cstdio>

using namespace orv::report;
using orv::data::Currency;
using orv::data::FieldType;
using orv::data::RowSet;

namespace {

// The five leaf columns fill the 282 units of width: 25 + 107 + 5 x 30, so changing one width
// means moving the x of every column to its right in the header, group, asset and summary bands.
// The dataset and field names in brackets must match the names bound in main and the fields set in
// fetchMs, makeAssets and groupsOf. The columns at 192 and 222 have no field of their own; they
// are computed as differences.
const char* const BookLayout = R"(<report>
  <aggregate name="TONG_NG" expression="rDS.NGUYEN_GIA" condition="rDS.BAC = 1" band="Groups"/>
  <aggregate name="TONG_CL" expression="rDS.GIA_TRI_CON_LAI" condition="rDS.BAC = 1" band="Groups"/>
  <page name="Page1" orientation="landscape" margins="10,5,5,5">
    <reportTitle height="22">
      <memo name="txtTEN_CQ1" w="100" h="5" bold="true">ĐƠN VỊ</memo>
      <memo name="txtTITLE" y="8" w="282" h="7" size="14" bold="true" align="center">SỔ THEO DÕI TÀI SẢN CỐ ĐỊNH</memo>
      <memo name="txtTHOIGIAN" y="15" w="282" h="5" align="center">Thời điểm: Ngày 31 tháng 12 năm 2024</memo>
    </reportTitle>
    <pageHeader height="10">
      <memo x="0" w="25" h="10" frame="all" bold="true" align="center" valign="center">Mã</memo>
      <memo x="25" w="107" h="10" frame="all" bold="true" align="center" valign="center">Tên tài sản</memo>
      <memo x="132" w="30" h="10" frame="all" bold="true" align="center" valign="center">Nguyên giá</memo>
      <memo x="162" w="30" h="10" frame="all" bold="true" align="center" valign="center">Ngân sách</memo>
      <memo x="192" w="30" h="10" frame="all" bold="true" align="center" valign="center">Khác</memo>
      <memo x="222" w="30" h="10" frame="all" bold="true" align="center" valign="center">Hao mòn</memo>
      <memo x="252" w="30" h="10" frame="all" bold="true" align="center" valign="center">Còn lại</memo>
    </pageHeader>
    <masterData name="Groups" dataset="rDS" height="5">
      <memo x="0" w="25" h="5" frame="all" bold="true">[rDS.MA_LTS]</memo>
      <memo x="25" w="107" h="5" frame="all" bold="true">[rDS.TEN_LTS]</memo>
      <memo x="132" w="30" h="5" frame="all" bold="true" align="right" format="%2.0n" hideZero="true">[rDS.NGUYEN_GIA]</memo>
      <memo x="252" w="30" h="5" frame="all" bold="true" align="right" format="%2.0n" hideZero="true">[rDS.GIA_TRI_CON_LAI]</memo>
      <detailData name="Assets" dataset="rBD" height="5">
        <memo x="0" w="25" h="5" frame="lr" bottomStyle="dot" stretch="max">[rBD.MA_TAI_SAN]</memo>
        <memo x="25" w="107" h="5" frame="lr" stretch="actual">[rBD.TEN_TAI_SAN]</memo>
        <memo x="132" w="30" h="5" frame="lr" align="right" format="%2.0n" hideZero="true" stretch="max">[rBD.NGUYEN_GIA]</memo>
        <memo x="162" w="30" h="5" frame="lr" align="right" format="%2.0n" hideZero="true" stretch="max">[rBD.NGUYEN_GIA_NS]</memo>
        <memo x="192" w="30" h="5" frame="lr" align="right" format="%2.0n" hideZero="true" stretch="max">[rBD.NGUYEN_GIA - rBD.NGUYEN_GIA_NS]</memo>
        <memo x="222" w="30" h="5" frame="lr" align="right" format="%2.0n" hideZero="true" stretch="max">[rBD.NGUYEN_GIA - rBD.GIA_TRI_CON_LAI]</memo>
        <memo x="252" w="30" h="5" frame="lr" align="right" format="%2.0n" hideZero="true" stretch="max">[rBD.GIA_TRI_CON_LAI]</memo>
      </detailData>
    </masterData>
    <reportSummary height="6">
      <memo w="132" h="6" frame="all" bold="true" align="center">Tổng cộng</memo>
      <memo x="132" w="30" h="6" frame="all" bold="true" align="right" format="%2.0n">[TONG_NG]</memo>
      <memo x="252" w="30" h="6" frame="all" bold="true" align="right" format="%2.0n">[TONG_CL]</memo>
    </reportSummary>
    <pageFooter height="6"><memo x="232" w="50" h="5" align="right">Trang [Page]</memo></pageFooter>
  </page>
</report>)";

// The kernel keeps this figure as a high-water mark that never goes down, so a later reading
// includes every earlier phase, fetching included.
double peakMb()
{
    // Linux gives ru_maxrss in kilobytes, so one division by 1024 yields megabytes.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// Fetches `rows` asset-like rows from PostgreSQL into a RowSet; -1 when no server answers.
double fetchMs(int rows, RowSet* out)
{
    try {
        // A failure to create the database throws and ends in the catch below, which turns it into
        // -1, so the bench goes on with rows made in memory.
        testsupport::TestDatabase db(QStringLiteral("bench_report"));
        PGconn* conn = PQconnectdb(db.ownerConninfo().toUtf8().constData());
        if (PQstatus(conn) != CONNECTION_OK) {
            // libpq hands back a connection object even when connecting fails, and it has to be
            // released all the same.
            PQfinish(conn);
            return -1;
        }
        // The clock starts once the database exists and the connection is up, so the figure covers
        // the query, the transfer, the conversion into the RowSet and the release of the result.
        QElapsedTimer t;
        t.start();
        // The casts to numeric come before the multiplication because the product would overflow a
        // 32-bit integer: 3580 * 600000 is already 2,148,000,000. The remainder by 500 spreads the
        // rows over at most 500 groups, with row 500 falling in L0.
        const QByteArray sql = QStringLiteral(
            "select 'L' || (i % 500) as ma_lts, 'TS' || lpad(i::text, 6, '0') as ma_tai_san, "
            "'Tài sản cố định số ' || i as ten_tai_san, (i * 1234567.5)::numeric(18,4) as nguyen_gia, "
            "(i::numeric * 1000)::numeric(18,4) as nguyen_gia_ns, (i::numeric * 600000)::numeric(18,4) as gia_tri_con_lai "
            "from generate_series(1, %1) i").arg(rows).toUtf8();
        // PQexec returns only when the whole result is in client memory. It stays there while the
        // rows are copied, so both copies count in the peak memory printed later.
        PGresult* res = PQexec(conn, sql.constData());
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "fetch failed: %s\n", PQresultErrorMessage(res));
            PQclear(res);
            PQfinish(conn);
            return -1;
        }
        // The order must follow the select list, since values are stored by column index, and
        // groupsOf reads columns 0, 3 and 5 by number.
        out->fields = {{"MA_LTS", FieldType::String}, {"MA_TAI_SAN", FieldType::String}, {"TEN_TAI_SAN", FieldType::String},
                       {"NGUYEN_GIA", FieldType::Currency}, {"NGUYEN_GIA_NS", FieldType::Currency},
                       {"GIA_TRI_CON_LAI", FieldType::Currency}};
        for (int r = 0; r < PQntuples(res); ++r) {
            QVector<QVariant> row(6);
            for (int c = 0; c < 3; ++c)
                row[c] = QString::fromUtf8(PQgetvalue(res, r, c));
            // The query fixes these columns at four decimals, such as 1234567.5000 for the first
            // row, and none of them can be null, so the parsed value is dereferenced directly.
            for (int c = 3; c < 6; ++c)
                row[c] = QVariant::fromValue(*Currency::parse(QString::fromLatin1(PQgetvalue(res, r, c))));
            out->rows.push_back(std::move(row));
        }
        PQclear(res);
        PQfinish(conn);
        return double(t.nsecsElapsed()) / 1e6;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no database: %s\n", e.what());
        return -1;
    }
}

// Stands in for the query when there is no database, with the same columns in the same order; at
// the default 100,000 rows the values are the same too.
RowSet makeAssets(int rows)
{
    RowSet rs;
    rs.fields = {{"MA_LTS", FieldType::String}, {"MA_TAI_SAN", FieldType::String}, {"TEN_TAI_SAN", FieldType::String},
                 {"NGUYEN_GIA", FieldType::Currency}, {"NGUYEN_GIA_NS", FieldType::Currency},
                 {"GIA_TRI_CON_LAI", FieldType::Currency}};
    // The first amount is given in ten-thousandths: 12345675000 stands for 1234567.5. Widening i
    // to qint64 first keeps the products out of 32-bit arithmetic.
    for (int i = 1; i <= rows; ++i)
        rs.rows.push_back(QVector<QVariant>{QStringLiteral("L%1").arg(i % 500), QStringLiteral("TS%1").arg(i, 6, 10, QChar('0')),
                           QStringLiteral("Tài sản cố định số %1").arg(i), QVariant::fromValue(Currency::fromScaled(qint64(i) * 12345675000)),
                           QVariant::fromValue(Currency::fromUnits(qint64(i) * 1000)), QVariant::fromValue(Currency::fromUnits(qint64(i) * 600000))});
    return rs;
}

// Derives the master rows from the assets, so the group totals agree with the detail rows
// whichever source made them. With 1,000 assets, L0 holds numbers 500 and 1000, and its first sum
// is 1500 * 1234567.5 = 1,851,851,250.
RowSet groupsOf(const RowSet& assets)
{
    // The map orders its keys as text, so the groups come out as L0, L1, L10, L100 and not in
    // numeric order.
    QMap<QString, std::pair<Currency, Currency>> sums;
    for (const auto& r : assets.rows) {
        auto& s = sums[r[0].toString()];
        s.first += r[3].value<Currency>();
        s.second += r[5].value<Currency>();
    }
    RowSet g;
    g.fields = {{"MA_LTS", FieldType::String}, {"TEN_LTS", FieldType::String}, {"BAC", FieldType::SmallInt},
                {"NGUYEN_GIA", FieldType::Currency}, {"GIA_TRI_CON_LAI", FieldType::Currency}};
    // BAC is 1 in every group, which meets the condition of both layout aggregates, so the grand
    // totals take in all groups.
    for (auto it = sums.begin(); it != sums.end(); ++it)
        g.rows.push_back(QVector<QVariant>{it.key(), QString(QStringLiteral("Nhóm tài sản ") + it.key()), 1,
                                           QVariant::fromValue(it->first), QVariant::fromValue(it->second)});
    return g;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    RowSet assets;
    const double fetch = fetchMs(rows, &assets);
    // Replaces the whole RowSet, so nothing left by a fetch that broke off midway survives.
    if (fetch < 0)
        assets = makeAssets(rows);
    const RowSet groups = groupsOf(assets);
    // Both reports are set up here, outside the timed sections, and each call creates its own data
    // sources. The link ties assets to their group by equal MA_LTS; the assets themselves are in
    // number order, not grouped.
    auto bind = [&](Report& report) {
        report.loadXml(BookLayout, QStringLiteral("bench"));
        report.bindDataset(QStringLiteral("rDS"), std::make_shared<RowSetDataSource>(groups));
        report.bindDataset(QStringLiteral("rBD"), std::make_shared<RowSetDataSource>(assets));
        report.linkDetail(QStringLiteral("rBD"), QStringLiteral("rDS"), QStringLiteral("MA_LTS"), QStringLiteral("MA_LTS"));
    };
    std::printf("rows: %d assets in %d groups\n", rows, int(groups.rows.size()));
    if (fetch >= 0)
        std::printf("fetch (PostgreSQL, libpq, into a RowSet): %.1f ms\n", fetch);
    else
        std::printf("fetch: not measured (no database), rows made in memory\n");

    // This report is prepared only as far as its first page. It stays alive to the end of main, so
    // its memory is part of both peaks.
    Report first;
    bind(first);
    QElapsedTimer t;
    t.start();
    auto preparer = first.startPreparation();
    preparer->runUntilPages(1);
    const double firstPage = double(t.nsecsElapsed()) / 1e6;
    std::printf("first preview page: %.1f ms\n", firstPage);

    // A second report makes the full preparation start from nothing instead of continuing after
    // the page already made.
    Report all;
    bind(all);
    t.restart();
    const auto prepared = all.prepare();
    const double prepareMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("prepare all: %d pages in %.0f ms (%.0f pages/s)\n", prepared->pageCount(), prepareMs,
                prepared->pageCount() / (prepareMs / 1000));
    std::printf("peak memory after preparing: %.0f MB\n", peakMb());

    // The flag is read only as the second argument, so a row count must precede it. Leaving here
    // also skips the ratio printed at the end.
    if (argc > 2 && QByteArray(argv[2]) == "nopdf")
        return 0;
    // The directory and the PDF in it are deleted when dir goes out of scope, so the file size has
    // to be read before main returns.
    QTemporaryDir dir;
    t.restart();
    exportPdf(*prepared, dir.filePath(QStringLiteral("bench.pdf")));
    const double pdfMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("PDF: %d pages in %.0f ms (%.0f pages/s), %lld KB\n", prepared->pageCount(), pdfMs,
                prepared->pageCount() / (pdfMs / 1000), QFileInfo(dir.filePath(QStringLiteral("bench.pdf"))).size() / 1024);
    std::printf("peak memory: %.0f MB\n", peakMb());
    // Without a database fetch is -1 and there is no baseline to divide by. A first page of 300 ms
    // against a fetch of 250 ms prints 1.20.
    if (fetch > 0)
        std::printf("first page / fetch: %.2f (aim: at most 1.5)\n", firstPage / fetch);
    return 0;
}

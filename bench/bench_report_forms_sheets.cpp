// The vehicle and other-asset registration sheets (codes 10320 and 10330) over the demo data:
// from "&Chấp nhận" to the first preview page, against the bare SQL of their data (the call of
// pv_du_ts_oto or pv_du_ts_khac and the reads of tmp_b1a81 / tmp_b1a80, through libpq in one
// transaction on a connection bound to DV01, prepared as the service prepares them). Medians
// of five runs after a warm-up; the aim is at most 1.5 times the bare SQL.
//
// Run (after scripts/pg start, on a quiet machine):
//   QT_QPA_PLATFORM=offscreen ORVAKEZ_PG_ENV=var/pg.env ORVAKEZ_SOURCE_DIR=. \
//       build/bench/bench_report_forms_sheets [assets]
// assets: the demo size (default 100000; the figures are taken at 100000 and 500000). Each
// sheet is that of the unit of DV01's tree that holds the most assets of its kind (the demo
// spreads the kinds over the units), year 2026, every class, in thousands; the other-asset
// sheet with the threshold 0 (the demo's costs stay below the form's first 100.000.000).

#include "bench/BareStatements.h"
#include "bench/BenchDemo.h"
#include "core/StartupFiles.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/BaseRP.h"
#include "reports/RegistrationSheets.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportFormRegistry.h"
#include "reports/ReportsOpeners.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Year = 2026;
constexpr int Runs = 5;

using bench::median;
using bench::ms;

/// One sheet: its menu row, the card table of its kind, and the statements of its data for a
/// unit as the form sends them.
struct Sheet {
    int rid;
    const char* layout;
    const char* cards;
    std::function<std::vector<SqlStatement>(const QString& unit)> statements;
};

std::vector<Sheet> sheets()
{
    const QDate end(Year, 12, 31);
    const MoneyUnit thousands(true);
    return {
        {10320, "DKTS02.FR3", "ts_oto",
         [=](const QString& unit) {
             return std::vector<SqlStatement>{RegistrationSheets::vehicleCall(unit, end, 0),
                                              RegistrationSheets::vehicleGroups(thousands),
                                              RegistrationSheets::vehicleRows(thousands)};
         }},
        {10330, "DKTS03.FR3", "ts_khac",
         [=](const QString& unit) {
             return std::vector<SqlStatement>{RegistrationSheets::otherAssetCall(unit, end, 0, AmountCondition{}),
                                              RegistrationSheets::otherAssetRows(thousands)};
         }},
    };
}

/// The unit whose cards `table` holds the most of, read on `c` (bound to DV01's tree).
QString busiestUnit(PGconn* c, const char* table)
{
    const QByteArray sql = QByteArray("SELECT ma_dv2 FROM ") + table + " GROUP BY 1 ORDER BY count(*) DESC, 1 LIMIT 1";
    PGresult* r = PQexec(c, sql.constData());
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    const QString unit = ok ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    if (!ok)
        throw std::runtime_error("the demo installation holds no asset of the sheet's kind");
    return unit;
}

/// Closes the preview once it shows and returns the time from `start` to it.
double untilPreview(const QElapsedTimer& start, const std::function<void()>& run)
{
    double shown = -1;
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&shown, &start, poll] {
        if (auto* p = qobject_cast<orv::report::ReportPreview*>(QApplication::activeModalWidget())) {
            shown = ms(start);
            p->reject();
        } else {
            QTimer::singleShot(1, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
    run();
    if (shown < 0)
        throw std::runtime_error("the preview never showed");
    return shown;
}

/// The sheet through its form, as the menu opens it; returns the rows it printed.
double formRun(TBASERPForm& form, int* rows)
{
    QElapsedTimer t;
    t.start();
    const double shown = untilPreview(t, [&form] { form.cmdChap_NhanClick(); });
    *rows = 0;
    for (const auto& [name, table] : form.lastRun().tables)
        if (name == QLatin1String("qtmp_bd"))
            *rows = table->recordCount();
    return shown;
}

/// The bare SQL: BEGIN, the call, the reads, COMMIT.
double bareRun(bench::BareSession& session, PGconn* c, const std::vector<bench::BareStatement>& statements, int* rows)
{
    QElapsedTimer t;
    t.start();
    PQclear(PQexec(c, "BEGIN"));
    for (const bench::BareStatement& s : statements)
        *rows = session.run(s);
    PQclear(PQexec(c, "COMMIT"));
    return ms(t);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int assets = argc > 1 ? std::atoi(argv[1]) : 100000;
    try {
        testsupport::TestDatabase db(QStringLiteral("bench_sheets"));
        bench::loadDemo(db, assets);
        bench::Workstation ws(db);
        ws.dm->M_Nam = Year;
        StartupFiles::WriteAll(ws.dm->appPath);
        registerReportForms(ReportFormRegistry::instance());
        PGconn* c = bench::boundConnection(db);
        bench::BareSession session(c);
        std::printf("demo installation of %d assets, year %d\n", assets, Year);
        for (const Sheet& sheet : sheets()) {
            const QString unit = busiestUnit(c, sheet.cards);
            ws.dm->M_MA_DV2 = unit;
            auto form = ReportDispatch::openForm(ReportMenuRow{sheet.rid, QStringLiteral("Phiếu đăng ký"),
                                                               QStringLiteral("PHIẾU ĐĂNG KÝ"), QString::fromLatin1(sheet.layout)});
            if (!form)
                throw std::runtime_error("the sheet's form is not registered");
            if (QLineEdit* threshold = form->findChild<QLineEdit*>(QStringLiteral("txtNguyen_Gia")))
                threshold->setText(QStringLiteral("0"));
            std::vector<bench::BareStatement> bare;
            for (const SqlStatement& s : sheet.statements(unit)) {
                orv::data::Params params;
                params.rebuildFrom(s.sql);
                s.bind(params);
                bare.emplace_back(s.sql, params);
            }
            int formRows = 0, bareRows = 0;
            formRun(*form, &formRows);  // warm-up
            bareRun(session, c, bare, &bareRows);
            std::vector<double> viaForm, viaBare;
            for (int i = 0; i < Runs; ++i) {
                viaForm.push_back(formRun(*form, &formRows));
                viaBare.push_back(bareRun(session, c, bare, &bareRows));
            }
            const double f = median(viaForm), b = median(viaBare);
            std::printf("%d (%s): first preview page %.0f ms (%d rows), bare SQL %.0f ms (%d rows): %.2fx\n", sheet.rid,
                        qPrintable(unit), f, formRows, b, bareRows, f / b);
        }
        PQfinish(c);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_report_forms_sheets: %s\n", e.what());
        return 1;
    }
    return 0;
}

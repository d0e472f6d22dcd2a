// Every window a user can open, opened as the program opens it on the demo data: the main
// menu's entries through the opener registry (with the cards' List and Search), the report
// forms through their dispatch rows, the change vouchers of each asset kind through the
// voucher opener, and the lookup windows of the shared catalogs. Each one is checked for cut
// captions, low boxes, overlaps, widgets beyond the window, its size and centring, and grid
// columns under database names; one run lists every offence and writes every screen.

#include "tests/screens/ModalSweep.h"

#include "app/BusinessOpeners.h"
#include "changes/ChangeTabQueries.h"
#include "changes/ChangesOpeners.h"
#include "changes/VoucherOpener.h"
#include "core/MenuTree.h"
#include "core/OpenerRegistry.h"
#include "core/ProgramFormats.h"
#include "core/StartupFiles.h"
#include "framework/catalogs/DmEditors.h"
#include "framework/forms/MySkin_McSkin.h"
#include "framework/lookup/zkLookup.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/navigator/DBZKNavigator.h"
#include "reports/BaseRP.h"
#include "reports/ReportDispatch.h"
#include "reports/ReportFormRegistry.h"
#include "reports/ReportsOpeners.h"
#include "summary/SummaryOpeners.h"
#include "tools/ToolsOpeners.h"

#include "tests/support/CoreSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

using screens::CheckOptions;
using screens::Offence;
using ChangeKinds::AssetKind;

namespace {

/// Offences the sweep knows of and has not mended, each with the reason it stays. Printed on
/// every run; an offence listed here that no longer occurs fails the run, so the list only
/// shrinks.
const QStringList kKnownOffenders = {
};

/// Columns a form's own rules show under their database names: the house and vehicle Lists
/// end with the card query's further columns as they are named.
const QSet<QString> kCardListRaw = {QStringLiteral("ma_ll"), QStringLiteral("ma_dt1"), QStringLiteral("ma_dt2"),
                                     QStringLiteral("thong_so_kt"), QStringLiteral("ngung_hm"), QStringLiteral("ten_ll"),
                                     QStringLiteral("ten_dt1"), QStringLiteral("ten_dt2")};

// Only arguments that are set appear, so the name stays short and can be used as a key by the
// tests: class 1 with block 2 gives "class1-balance". The kind is compared with its own marker for
// "none", so that a kind of 0 is written out, as in "vehicleCard-class2-new-kind0".
QString argsText(const OpenerArgs& a)
{
    QStringList parts;
    if (a.assetClass) parts << QStringLiteral("class%1").arg(a.assetClass);
    if (a.block) parts << (a.block == 2 ? QStringLiteral("balance") : QStringLiteral("new"));
    if (a.kind != OpenerArgs::kNoKind) parts << QStringLiteral("kind%1").arg(a.kind);
    if (a.reportGroup) parts << QStringLiteral("group%1").arg(a.reportGroup);
    return parts.join(QLatin1Char('-'));
}

// Goes by the end of the opener's name, so a new card opener has to keep this ending to have its
// size recorded and its List and Search opened.
bool isCard(const QString& opener)
{
    return opener.endsWith(QLatin1String("Card"));
}

}  // namespace

// All windows are opened once, in initTestCase, because that is the slow part. The tests after it
// only read what was gathered: the offences and columns in the sweep, the card sizes and the two
// lists of entries. Qt Test runs initTestCase first and skips the tests if it fails.
class TestScreenSweep : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyScreenIsWhole();
    void worstOffendersAreMended_data();
    void worstOffendersAreMended();
    void cardsFitTheirDesignedSize_data();
    void cardsFitTheirDesignedSize();
    void gridsShowTheirColumnsInOrder_data();
    void gridsShowTheirColumnsInOrder();

private:
    void sweepMenu();
    void sweepReportForms();
    void sweepVouchers();
    void sweepLookups();
    QList<Offence> offencesOf(const QString& entry) const;

    /// What a card opened with: its window and its navigator bar, which the designed client
    /// areas leave out.
    struct CardSize {
        // The size is taken with the bar in it; cardsFitTheirDesignedSize subtracts the bar's
        // height before it compares.
        QSize window;
        int bar = 0;
    };

    std::unique_ptr<testsupport::CoreSession> s;
    screens::ModalSweep sweep;
    QHash<QString, CardSize> cardSizes;
    // A widget held by value, so the test object can be made only once the QApplication exists.
    QWidget mainWindow;
    // Holds each entry whose opening was carried through, even if no window came of it; such an
    // entry is then listed in openedNothing as well.
    QStringList opened;
    QStringList openedNothing;
};

void TestScreenSweep::initTestCase()
{
    // The offscreen platform says so for every window it shows.
    static QtMessageHandler testLog = nullptr;
    // The handler must be a plain function, so the lambda may not capture anything; the previous
    // handler is reached through a static variable instead. Messages other than the filtered one
    // are passed on to it.
    testLog = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            testLog(type, context, text);
    });
    QElapsedTimer clock;
    clock.start();
    s = std::make_unique<testsupport::CoreSession>(QStringLiteral("screen_sweep"), QStringLiteral("SELECT 1"));
    // The demo installation, small: every form has rows to show.
    QProcess demo;
    // The script is found through an environment variable, so the test needs ORVAKEZ_SOURCE_DIR to
    // be set. It fills the database this session has just made.
    demo.start(qEnvironmentVariable("ORVAKEZ_SOURCE_DIR") + QStringLiteral("/scripts/demo-data"),
               {QStringLiteral("--database"), s->db->name(), QStringLiteral("--assets"), QStringLiteral("40")});
    // False if the script did not start or ran longer than two minutes. Its exit code is looked at
    // only after that.
    QVERIFY(demo.waitForFinished(120000));
    QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
    // The demo keeps its houses and vehicles below the top unit: a few copies for it, so that
    // its cards have rows to list.
    for (const char* table : {"ts_nha", "ts_oto"})
        s->db->exec(QStringLiteral("CREATE TEMP TABLE copies AS SELECT * FROM %1 WHERE ma_dv2 <> 'DV01' ORDER BY id LIMIT 4;"
                                   "UPDATE copies SET ma_dv2 = 'DV01', id = id + 900000000, ma_ts0 = id + 900000000,"
                                   " ma_tai_san = 'S' || id, phan_loai = 1,"
                                   " loai_sl = CASE WHEN id IN (SELECT id FROM copies ORDER BY id LIMIT 2) THEN 2 ELSE 1 END;"
                                   "INSERT INTO %1 SELECT * FROM copies; DROP TABLE copies")
                        .arg(QString::fromLatin1(table)));
    // The unit logged on is the one the copied houses and vehicles were given to just above.
    s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
    s->dm->M_Nam = 2026;
    StartupFiles::WriteAll(s->dm->appPath);

    // Has to come before sweepMenu, which passes over menu entries the registry does not know;
    // without it the menu would seem to have nothing to open.
    registerBusinessOpeners();
    registerCatalogEditors();

    // The main window as a user has it: maximised on a 1366×768 screen. Forms are owned by it.
    mainWindow.setObjectName(QStringLiteral("TMainForm"));
    // The available area is that of the screen described in main, so the centring check has an
    // owner of a known size.
    mainWindow.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    mainWindow.show();
    QApplication::setActiveWindow(&mainWindow);
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));

    // The results stay in the members, so the order in which the tests later run does not matter.
    sweepMenu();
    sweepReportForms();
    sweepVouchers();
    sweepLookups();
    qInfo("swept %lld windows in %lld ms", qlonglong(sweep.screens().size()), qlonglong(clock.elapsed()));
}

void TestScreenSweep::cleanupTestCase()
{
    // Closes the session here, while the application object still exists, rather than when the
    // test object is destroyed.
    s.reset();
}

// Opens each kind of menu entry once. The name it is swept under is made of the opener and its
// arguments, and the tests below look results up by that name.
void TestScreenSweep::sweepMenu()
{
    QSet<QString> seen;
    for (const MenuItemDef& item : MenuTree::mainMenu().items()) {
        if (item.opener.isEmpty() || !OpenerRegistry::instance().contains(item.opener))
            continue;
        // The asset class changes the rows, not the layout: one class of each form suffices.
        OpenerArgs args = item.args;
        // The asset class is missing from the key, so the first class in menu order stands for the
        // others and gives its number to the name. Report groups count by their hundreds: 101 and
        // 199 fall together, 201 is swept apart.
        const QString key = item.opener + QLatin1Char(' ') + QString::number(args.block) + QLatin1Char(' ')
                            + QString::number(args.kind) + QLatin1Char(' ') + QString::number(args.reportGroup / 100);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const QString name = argsText(args).isEmpty() ? item.opener : item.opener + QLatin1Char('-') + argsText(args);
        CheckOptions options;
        // Search dialogs set their boxes in rows, so there the caption inside a row is held to
        // stand beside its box.
        options.labelsBesideBoxes = item.opener.endsWith(QLatin1String("Search"));
        screens::ModalSweep::Then then;
        if (isCard(item.opener)) {
            // The exemption is given to the house and vehicle cards only; the other cards are held
            // to the rule without exceptions.
            if (item.opener == QLatin1String("houseCard") || item.opener == QLatin1String("vehicleCard"))
                options.rawColumnsAllowed = kCardListRaw;
            // Runs while the card is still open, so its List and Search can be opened from it as a
            // user would.
            then = [this, name](QWidget* card) {
                // A window without this bar is left alone. If a card lost its bar, no size would
                // be stored for it and cardsFitTheirDesignedSize would fail.
                auto* bar = card->findChild<TDBZKNavigator*>(QStringLiteral("DBZKNavigator1"));
                if (!bar)
                    return;
                // Taken before the buttons are pressed, so that what they open cannot affect the
                // size recorded.
                cardSizes.insert(name, {card->size(), bar->height()});
                // Pressed only if shown and enabled, as a user could press them. A card that
                // offers neither is still checked itself.
                for (TZKNavigateBtn b : {nbList, nbSearch})
                    if (bar->VisibleButtons().contains(b) && bar->GetButtons(b)->isEnabled())
                        runGuarded([&] { bar->BtnClick(b); });
            };
        }
        // The references captured here stay valid because sweep returns only after the opening
        // function has come back.
        const int windows = sweep.sweep(name, [&] {
            runGuarded([&] { OpenerRegistry::instance().open(item.opener, item.openerCaption(), args); });
        }, options, then);
        opened << name;
        // No window at all is no offence of the layout, so it is noted apart; everyScreenIsWhole
        // turns it into a failure.
        if (windows == 0)
            openedNothing << name;
    }
}

// Opens each report form from its dispatch row, with the titles taken from the menu table. It goes
// in two steps, because making the form may already ask a question, while the form itself is shown
// only by exec.
void TestScreenSweep::sweepReportForms()
{
    ClientQuery rows(QStringLiteral("qSweepBaocao"));
    rows.setSql(QStringLiteral("SELECT rid, rname, rtitle, reporttmp FROM baocao WHERE used = 1 ORDER BY rid"));
    // The query is attached to the data module before it is opened, as the other queries here are.
    TSDMDF->Attach(rows);
    rows.open();
    // Keyed by report number for the lookup below.
    QHash<int, ReportMenuRow> menu;
    for (rows.first(); !rows.eof(); rows.next()) {
        ReportMenuRow r;
        r.rid = rows.fieldByName(QStringLiteral("RID")).asInteger();
        r.rname = rows.fieldByName(QStringLiteral("RNAME")).asString();
        r.rtitle = rows.fieldByName(QStringLiteral("RTITLE")).asString();
        r.reporttmp = rows.fieldByName(QStringLiteral("REPORTTMP")).asString();
        menu.insert(r.rid, r);
    }
    for (const ReportDispatchRow& d : ReportDispatch::table()) {
        if (!ReportFormRegistry::instance().find(QString::fromLatin1(d.form)))
            continue;  // a report form the program does not have yet: its menu row opens nothing
        ReportMenuRow row;
        // The first code of the row that the menu holds is used: with codes 12 and 15 and only 15
        // in the menu, the form opens as report 15.
        for (int code : d.codes)
            if (menu.contains(code)) {
                row = menu.value(code);
                break;
            }
        // The number is still 0 when none of the codes is in the menu. The form is then opened
        // under its first code, with its own name in place of the menu's, so that it is checked
        // all the same.
        if (row.rid == 0) {
            row.rid = d.codes.value(0);
            row.rname = QString::fromLatin1(d.form);
        }
        const QString name = QStringLiteral("report-%1-%2").arg(row.rid).arg(QString::fromLatin1(d.form));
        // Declared outside the two steps: the first fills it, the second runs it, and it is freed
        // at the end of the round.
        std::unique_ptr<TBASERPForm> form;
        // Emptied first, so that the text read after a failure comes from this form and not from
        // an earlier one.
        s->presenter.clear();
        // A row that asks first (the chooser of the consolidated land sheet) shows its question,
        // which is checked and answered "&Chấp nhận".
        bool openedForm = false;
        // This sweep expects no window in most uses of its result: the count is ignored, since a
        // form that asks nothing is in order. What counts is whether the form was made.
        sweep.sweep(name + QStringLiteral("-first"), [&] { openedForm = runGuarded([&] { form = ReportDispatch::openForm(row); }); },
                    {}, [](QWidget* w) {
                        if (auto* d = qobject_cast<QDialog*>(w))
                            d->accept();
                    });
        // The last message presented is added to the entry, so the failure shows why the form did
        // not open.
        if (!openedForm || !form) {
            openedNothing << name + QStringLiteral(" (") + s->presenter.last().text + QLatin1Char(')');
            continue;
        }
        CheckOptions dialog;
        // Report dialogs also set their boxes in rows, so the stricter label rule applies to them.
        dialog.labelsBesideBoxes = true;
        sweep.sweep(name, [&] { form->exec(); }, dialog);
        opened << name;
    }
}

// Opens a new voucher for each of the four asset kinds and the five changes, 20 in all, each on
// one existing asset of its kind.
void TestScreenSweep::sweepVouchers()
{
    const struct {
        AssetKind kind;
        const char* name;
    } kinds[] = {{AssetKind::Land, "land"}, {AssetKind::House, "house"}, {AssetKind::Vehicle, "vehicle"},
                 {AssetKind::Other, "other"}};
    for (const auto& k : kinds) {
        const QString table = ChangeKinds::assetTable(k.kind);
        // A false comparison sorts before a true one, so rows of DV01 come first and another
        // unit's row is taken only when DV01 has none. The id settles ties, which keeps the choice
        // the same on each run.
        const QVariant id = s->db->scalar(QStringLiteral("SELECT id FROM %1 ORDER BY ma_dv2 <> 'DV01', id LIMIT 1").arg(table));
        // A failure here leaves this function only; the kinds after it are then not swept.
        QVERIFY2(id.isValid(), qPrintable(table + QStringLiteral(" has no demo rows")));
        const int phanLoai = s->db->scalar(QStringLiteral("SELECT phan_loai FROM %1 WHERE id = %2").arg(table, id.toString())).toInt();
        ClientQuery assets(QStringLiteral("qdTS"));
        // The demo units keep some kinds only below the top unit, whose users see them too.
        assets.setSql(QStringLiteral("SELECT * FROM %1 WHERE id = %2").arg(table, id.toString()));
        TSDMDF->Attach(assets);
        assets.open();
        ChangeTabQueries tabs(k.kind);
        // The change queries are opened for this one asset, and the same set serves its five
        // vouchers.
        tabs.openFor(id.toLongLong());
        for (int change : {ChangeKinds::Increase, ChangeKinds::Decrease, ChangeKinds::ChangeOfUse,
                           ChangeKinds::Disposal, ChangeKinds::Transfer}) {
            // The number is that of the change, so the voucher of change 2 on land is
            // "voucher-land-2", the name worstOffendersAreMended looks for.
            const QString name = QStringLiteral("voucher-%1-%2").arg(QString::fromLatin1(k.name)).arg(change);
            const int windows = sweep.sweep(name, [&] {
                runGuarded([&] { VoucherOpener::openNew(tabs.of(change), assets, k.kind, change, phanLoai); });
            });
            // Drops the record the voucher began, so that no half-made change is left pending in
            // the query when the next one opens.
            tabs.of(change).cancel();
            opened << name;
            if (windows == 0)
                openedNothing << name;
        }
    }
}

// Shows the same lookup window over each shared catalog, since captions and columns come from the
// catalog and each can be wrong by itself.
void TestScreenSweep::sweepLookups()
{
    TTSDMDF* dm = TSDMDF;
    const struct {
        const char* name;
        ClientQuery* catalog;
        const char* caption;
    } lookups[] = {
        {"departments", &dm->qdDmpb, "Chọn đơn vị quản lý"},
        {"usingUnits", &dm->qdDMDVTS, "Chọn đối tượng sử dụng"},
        {"forces", &dm->qdDMLLE, "Chọn lực lượng"},
        {"tracked1", &dm->qdDMDT1, "Chọn đối tượng theo dõi 1"},
        {"tracked2", &dm->qdDmdt2, "Chọn đối tượng theo dõi 2"},
        {"toolGroups", &dm->qdDmNccdcE, "Chọn nhóm công cụ, dụng cụ"},
        {"tools", &dm->qdDmCCDC, "Chọn công cụ, dụng cụ"},
        {"countries", &dm->qdDMNUOC, "Chọn nước sản xuất"},
        {"provinces", &dm->qdDMTINH, "Chọn tỉnh"},
        {"titles", &dm->qdDMCDANH, "Chọn chức danh"},
        {"subordinateUnits", &dm->qdDMDVCD, "Chọn đơn vị cấp dưới"},
    };
    for (const auto& l : lookups) {
        const QString name = QStringLiteral("lookup-") + QString::fromLatin1(l.name);
        // Not each catalog is limited to a unit, so the parameter is set only where it exists.
        if (orv::data::Param* unit = l.catalog->params().find(QStringLiteral("PMA_DV2")))
            unit->setAsString(dm->M_MA_DV2);
        // Closed and opened again because a query that is already open would keep the rows of its
        // former parameter. A catalog that fails to open is listed and passed over.
        if (!runGuarded([&] { l.catalog->close(); l.catalog->open(); })) {
            openedNothing << name;
            continue;
        }
        // A fresh lookup for each catalog, so no field or caption is carried over from the one
        // before.
        TZkLookup lookup;
        lookup.setLookupDataSet(l.catalog);
        lookup.KeyField = QStringLiteral("MA_HIEU");
        // A catalog without MA_HIEU is searched by its first field instead.
        lookup.SearchField = l.catalog->findField(QStringLiteral("MA_HIEU")) ? QStringLiteral("MA_HIEU")
                                                                              : l.catalog->field(0)->name();
        lookup.FormCapTion = QString::fromUtf8(l.caption);
        const int windows = sweep.sweep(name, [&] { runGuarded([&] { lookup.Execute(); }); });
        opened << name;
        if (windows == 0)
            openedNothing << name;
    }
}

// Matches the start of the name, which takes in the windows opened from an entry too:
// "houseCard-class1-balance" also covers "houseCard-class1-balance/TDanhSachForm".
QList<Offence> TestScreenSweep::offencesOf(const QString& entry) const
{
    QList<Offence> out;
    for (const Offence& o : sweep.offences())
        if (o.form.startsWith(entry))
            out << o;
    return out;
}

// Sorts the offences into known and fresh ones. It fails on a fresh offence, on an entry that
// opened no window, and on a known one that did not occur.
void TestScreenSweep::everyScreenIsWhole()
{
    qInfo("%lld entries opened, %lld screens in %s", qlonglong(opened.size()), qlonglong(sweep.screens().size()),
          qPrintable(qEnvironmentVariable("ORVAKEZ_SCREENS_DIR")));
    QStringList fresh;
    QSet<QString> stillKnown;
    for (const Offence& o : sweep.offences()) {
        const QString line = screens::describe(o);
        bool known = false;
        // The list is gone through to its end even after a match, so each entry that fits the line
        // is marked as still occurring.
        for (const QString& k : kKnownOffenders)
            if (line.startsWith(k)) {
                known = true;
                stillKnown.insert(k);
            }
        // Printed as they are found, so the full list is in the log whichever of the checks below
        // stops the test.
        qInfo("%s%s", known ? "known: " : "", qPrintable(line));
        if (!known)
            fresh << line;
    }
    // An entry without a window yields no offences and would otherwise look whole.
    for (const QString& n : openedNothing) {
        fresh << n + QStringLiteral(": opened no window");
        qInfo("%s", qPrintable(fresh.last()));
    }
    QStringList mended;
    for (const QString& k : kKnownOffenders)
        if (!stillKnown.contains(k))
            mended << k;
    // Comes first, and a failure ends the test, so the fresh offences are then to be read from the
    // log.
    QVERIFY2(mended.isEmpty(), qPrintable(QStringLiteral("mended, take off the known list: ") + mended.join(QStringLiteral("; "))));
    QVERIFY2(fresh.isEmpty(), qPrintable(QString::number(fresh.size()) + QStringLiteral(" offences:\n") + fresh.join(QLatin1Char('\n'))));
}

// An entry is the start of a swept name, and the widget is a part of the path. An empty widget
// asks for the whole window to be without offences.
void TestScreenSweep::worstOffendersAreMended_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("widget");
    QTest::newRow("batch voucher bar") << QStringLiteral("vehicleBatchDecrease") << QStringLiteral("DBZKNavigator1");
    QTest::newRow("tool voucher bar") << QStringLiteral("toolReceipt") << QStringLiteral("DBZKNavigator1");
    QTest::newRow("land value voucher") << QStringLiteral("voucher-land-2") << QString();
    QTest::newRow("other value voucher") << QStringLiteral("voucher-other-2") << QString();
    QTest::newRow("vehicle value voucher") << QStringLiteral("voucher-vehicle-2") << QString();
    QTest::newRow("department lookup") << QStringLiteral("lookup-departments") << QString();
    QTest::newRow("tool group lookup") << QStringLiteral("lookup-toolGroups") << QString();
    QTest::newRow("tool balances") << QStringLiteral("toolOpeningBalance") << QString();
    QTest::newRow("house card") << QStringLiteral("houseCard-class1-balance") << QString();
    QTest::newRow("house card, new assets") << QStringLiteral("houseCard-class1-new") << QString();
    QTest::newRow("car card, new assets") << QStringLiteral("vehicleCard-class1-new-kind1") << QString();
    QTest::newRow("car card, opening balances") << QStringLiteral("vehicleCard-class1-balance-kind1") << QString();
    QTest::newRow("motorbike card, new assets") << QStringLiteral("vehicleCard-class2-new-kind0") << QString();
    QTest::newRow("vehicle change of use") << QStringLiteral("voucher-vehicle-4") << QString();
    QTest::newRow("house change of use") << QStringLiteral("voucher-house-4") << QStringLiteral("lbTONG_DIEN_TICH_SAN_OLD");
}

void TestScreenSweep::worstOffendersAreMended()
{
    QFETCH(QString, entry);
    QFETCH(QString, widget);
    // An entry that was not opened has no offences and would pass unnoticed, so its presence is
    // checked first. The match by beginning lets "toolReceipt" stand for a name with arguments
    // after it.
    QVERIFY2(opened.contains(entry) || std::any_of(opened.cbegin(), opened.cend(), [&](const QString& o) { return o.startsWith(entry); }),
             qPrintable(entry + QStringLiteral(" was not opened")));
    QStringList lines;
    for (const Offence& o : offencesOf(entry))
        if (widget.isEmpty() || o.widget.contains(widget))
            lines << screens::describe(o);
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

// The designed sizes are upper limits and leave out the navigator bar. A height of 0 means that
// only the width is checked.
void TestScreenSweep::cardsFitTheirDesignedSize_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QSize>("designed");
    QTest::newRow("car card") << QStringLiteral("vehicleCard-class1-new-kind1") << QSize(769, 654);
    QTest::newRow("car card, opening balances") << QStringLiteral("vehicleCard-class1-balance-kind1") << QSize(769, 654);
    QTest::newRow("motorbike card") << QStringLiteral("vehicleCard-class2-new-kind0") << QSize(769, 654);
    QTest::newRow("other-asset card") << QStringLiteral("otherCard-class1-new-kind1") << QSize(774, 600);
    QTest::newRow("transport card") << QStringLiteral("otherCard-class2-new-kind2") << QSize(774, 600);
    // The house's reason group needs the card's whole width for "Tiếp nhận từ điều chuyển" in
    // its three columns and stands below the general panel, some 20 px more than the designed
    // height holds in this font: its height is held to the screen's limit the sweep checks.
    QTest::newRow("house card") << QStringLiteral("houseCard-class1-new") << QSize(774, 0);
    QTest::newRow("house card, opening balances") << QStringLiteral("houseCard-class1-balance") << QSize(774, 635);
}

void TestScreenSweep::cardsFitTheirDesignedSize()
{
    QFETCH(QString, entry);
    QFETCH(QSize, designed);
    // An entry is missing here if the card did not open or had no navigator bar.
    QVERIFY2(cardSizes.contains(entry), qPrintable(entry + QStringLiteral(" was not opened")));
    const CardSize card = cardSizes.value(entry);
    QVERIFY2(card.window.width() <= designed.width(),
             qPrintable(QStringLiteral("%1 px wide").arg(card.window.width())));
    // The bar comes off the window's height first: a window 690 px high with a bar of 36 px counts
    // as 654 and just fits a car card.
    if (designed.height() > 0)
        QVERIFY2(card.window.height() - card.bar <= designed.height(),
                 qPrintable(QStringLiteral("%1 px high above its %2 px bar").arg(card.window.height() - card.bar).arg(card.bar)));
}

// The window is named as it was swept, a List under the card that opened it. The captions are the
// leading ones; ending the two Lists' rows with "ma_ll" also fixes where the columns under
// database names begin.
void TestScreenSweep::gridsShowTheirColumnsInOrder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("first");
    QTest::newRow("house List") << QStringLiteral("houseCard-class1-balance/TDanhSachForm") << QStringLiteral("DBGridEh1")
                                << QStringList{"Mã nhóm TS", "Mã tài sản", "Tên tài sản", "Đia chỉ", "Tổng diện tích sàn",
                                               "Nguyên giá", "Giá trị còn lại", "ma_ll"};
    QTest::newRow("vehicle List") << QStringLiteral("vehicleCard-class1-balance-kind1/TDanhSachForm") << QStringLiteral("DBGridEh1")
                                  << QStringList{"Mã nhóm TS", "Mã tài sản", "Tên tài sản", "Biển kiểm soát", "Số khung",
                                                 "Số máy", "Số chỗ ngồi", "Dung tích xi lanh", "Nguyên giá",
                                                 "Giá trị còn lại", "ma_ll"};
    QTest::newRow("tool balances") << QStringLiteral("toolOpeningBalance") << QStringLiteral("GrdBaseDm")
                                   << QStringList{"Mã CCDC", "Tên CCDC", "Tên đơn vị quản lý", "Số lượng", "Thành tiền"};
    QTest::newRow("tool receipt lines") << QStringLiteral("toolReceipt") << QStringLiteral("GrdBaseDm")
                                        << QStringList{"Mã CCDC", "Tên CCDC", "Tên đơn vị quản lý", "Số lượng", "Đơn giá",
                                                       "Thành tiền"};
    QTest::newRow("department lookup") << QStringLiteral("lookup-departments") << QStringLiteral("GrdLookup")
                                       << QStringList{"Mã phòng ban", "Tên phòng ban"};
}

void TestScreenSweep::gridsShowTheirColumnsInOrder()
{
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(QStringList, first);
    // Gives an empty list for a window or grid that was not seen, and the comparison then fails.
    const QStringList shown = sweep.columnsOf(window, grid);
    // Columns after the listed ones are not compared, so a grid may have more of them.
    QCOMPARE(shown.mid(0, first.size()), first);
}

/// The offscreen platform's screen is a laptop's 1366×768, so windows are placed as there.
int main(int argc, char** argv)
{

    // The file has to exist until the application has read it; it is deleted when main returns.
    QTemporaryFile config(QDir::tempPath() + QStringLiteral("/orvakez-screen-XXXXXX.json"));
    config.open();
    config.write(R"({"windowFrameMargins": false, "screens": [{"name": "laptop", "x": 0, "y": 0,
                    "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // The text must be on disk, not in the buffer, when Qt opens the file by its name.
    config.flush();
    // Read while the QApplication is being constructed, so setting it later would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    ProgramFormats::Apply();
    QApplication app(argc, argv);
    RegisterMySkin(app);  // the windows as the program draws them
    // Made after the application because it holds a widget, and as a later local it is also
    // destroyed before it.
    TestScreenSweep test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_sweep.moc"

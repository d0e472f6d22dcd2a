// The report frame against a logged-on local run: the dispatch of the report menu over its
// whole table and the rows of BAOCAO, separator rows, the filter frames' code rows, the
// function fetch, the refused layout path and the keys of a report form.
#include "tests/reports/ReportLayouts.h"
#include "tests/reports/ReportsSession.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "platform/report/widgets/ReportPreview.h"
#include "framework/messages/SilentAbort.h"
#include "platform/report/ReportError.h"
#include "reports/BAOCAO.h"
#include "reports/BKTANG.h"
#include "reports/ReportDispatch.h"
#include "reports/fma.h"
#include "reports/fmath.h"
#include "framework/lists/GridView.h"
#include "framework/lookup/zkLookup.h"
#include "tests/support/Screens.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QPushButton>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

using namespace testsupport;

namespace {

/// A report form with a filter frame `fma` and an own group catalog, as the forms of the
/// dispatch table have them; its plan is whatever the test gives it.
class ProbeForm : public TBASERPForm {
public:
    // Builds the form by hand: a title box, a filter frame and a small grid on one panel.
    // `consolidated` picks the Tmathf frame over the Tmaf one; `otherAssetTypes` gives the frame's
    // group catalog a second parameter, :ploai_ts, and `ownTyped` does the same for the form's own
    // catalog. So a test can tell from the rows fetched which parameters the dispatch has set on
    // which catalog.
    explicit ProbeForm(bool consolidated, bool otherAssetTypes = false, bool ownTyped = false)
    {
        auto* panel = new QWidget;
        auto* title = new QLineEdit(panel);
        title->setObjectName(QStringLiteral("txtTitle"));
        grid = new QTableView(panel);
        grid->setObjectName(QStringLiteral("grid"));
        // Three rows, so that the key test can move the cursor from row 0 to row 1 and see that
        // Down still belongs to the grid.
        grid->setModel(new QStandardItemModel(3, 2, grid));
        // One branch is cast because the two frame classes give the conditional no common type by
        // themselves. A test that passed false may cast `frame` back to Tmaf.
        frame = consolidated ? static_cast<FilterFrame*>(new Tmathf(panel)) : new Tmaf(panel);
        auto* layout = new QVBoxLayout(panel);
        layout->addWidget(title);
        layout->addWidget(frame);
        layout->addWidget(grid);
        host(panel);
        if (otherAssetTypes)
            frame->qdDMLTS.setSql(QStringLiteral(
                "select * from DMLTS WHERE PHAN_LOAI=:PPHAN_LOAI and loai_ts=:ploai_ts order by MA_HIEU"));
        // Without `ownTyped` the statement knows the class only, so the own catalog holds the
        // whole class even where the frame's is narrowed to one asset type.
        own.setSql(ownTyped ? QStringLiteral("SELECT * FROM dmlts WHERE phan_loai =:pphan_loai AND loai_ts = :ploai_ts")
                            : QStringLiteral("SELECT * FROM dmlts WHERE phan_loai =:pphan_loai ORDER BY ma_hieu"));
        TSDMDF->Attach(own);
        // Both catalogs bear the same object name, so the registered name tells them apart: plain
        // for the form's own, with the prefix `fma.` for the frame's. The tests ask for the latter
        // through catalog().
        addCatalog(QStringLiteral("qdDMLTS"), &own);
        addCatalog(QStringLiteral("fma.qdDMLTS"), &frame->qdDMLTS);
        addDataset(&own);
        addDataset(&frame->qdDMLTS);
    }
    void host(QWidget* panel)
    {
        // A stand-by for a generated Ui class: hostUi wants an object with setupUi(QWidget*), and
        // this one merely lays the finished panel into the widget it is given. It lives on the
        // stack until host() returns.
        struct Hosted {
            QWidget* p;
            void setupUi(QWidget* into)
            {
                auto* l = new QVBoxLayout(into);
                l->addWidget(p);
                into->resize(640, 260);
            }
        } hosted{panel};
        hostUi(&hosted);
    }
    /// The plan of the next run; the probe fetches what it is given.
    ReportPlan next;
    // Returned by value, so every run gets a copy of `next` as it is at that moment. A test may
    // change a statement or a switch between two runs of the same form. deliver() drops the
    // result, and the tests read lastRun() instead.
    ReportPlan plan() override { return next; }
    void deliver(const ReportResult&) override {}

    // These members are initialized before the constructor's body runs, though they stand below
    // it; the body relies on that when it sets the SQL of `own` and fills the two pointers.
    ClientQuery own{QStringLiteral("qdDMLTS")};
    FilterFrame* frame = nullptr;
    QTableView* grid = nullptr;
};

/// Registers probe forms under the given class names for one test; forgets them after.
class ProbeForms {
public:
    // What a probe looks like follows from its class name. `_TH` anywhere gives the consolidated
    // frame, TM7 or TM5 at the start the typed frame catalog, TM5 also the typed own catalog:
    // TM4_THFORM becomes (true, false, false), TM7FORM (false, true, false) and TM5FORM (false,
    // true, true). The steps in `base` are kept for each name; only `create` is replaced.
    explicit ProbeForms(const QStringList& names, ReportFormRegistry::Entry base = {})
        : m_names(names)
    {
        for (const QString& n : names) {
            ReportFormRegistry::Entry e = base;
            const bool th = n.contains(QStringLiteral("_TH"));
            const bool other = n.startsWith(QStringLiteral("TM7")) || n.startsWith(QStringLiteral("TM5"));
            const bool typed = n.startsWith(QStringLiteral("TM5"));
            // The flags are captured by value, since the registry calls this long after the loop's
            // variables are gone.
            e.create = [th, other, typed] { return std::make_unique<ProbeForm>(th, other, typed); };
            ReportFormRegistry::instance().add(n, e);
        }
    }
    // Takes the probes out first and then registers the program's forms again. That second step
    // also brings back a form a test has removed by itself, so the registry is whole for the next
    // test.
    ~ProbeForms()
    {
        for (const QString& n : m_names)
            ReportFormRegistry::instance().remove(n);
        registerReportForms(ReportFormRegistry::instance());
    }

private:
    QStringList m_names;
};

// The code is part of both caption and title, so a test can compute the texts it expects from the
// code alone. The default layout matters only to tests that look at the variant's layout.
ReportMenuRow menuRow(int rid, const QString& layout = QStringLiteral("B3A.FR3"))
{
    return ReportMenuRow{rid, QStringLiteral("Báo cáo %1").arg(rid), QStringLiteral("TIÊU ĐỀ %1").arg(rid), layout};
}

}  // namespace

// All tests share one session, made once before the first and dropped after the last; TSDMDF and
// its lists are shared as well. A test that needs such a list with certain parameters therefore
// closes it, sets them and opens it again, whatever an earlier test left behind.
class TestReportFrame : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

private slots:
    void initTestCase()
    {
        // Menu group 990 exists for the separator test alone: two reports, a one-dash and a
        // three-dash separator, and a fifth row switched off by the UPDATE. That leaves four rows
        // to list, in the order report, separator, report, separator.
        s = std::make_unique<ReportsSession>(
            QStringLiteral("report_frame"),
            QStringLiteral("INSERT INTO baocao (rid, pid, rname, rtitle, reporttmp) VALUES"
                           " (990001, 990, 'Một', 'MỘT', 'B3A.FR3'), (990002, 990, '-', '', ''),"
                           " (990003, 990, 'Hai', 'HAI', 'B3A.FR3'), (990004, 990, '---', '', ''),"
                           " (990005, 990, 'Ẩn', 'ẨN', 'B3A.FR3');"
                           "UPDATE baocao SET used = 0 WHERE rid = 990005;"));
        TSDMDF->qdDMLL.open();
    }
    void cleanupTestCase() { s.reset(); }
    // Qt Test calls this before each test function and before each data row, so a count of
    // messages starts from zero there.
    void init() { s->presenter.clear(); }

    // The catalog columns hold WHERE conditions and not row counts. The test counts the matching
    // rows itself, so the expectations hold when the sample data grows.
    void dispatchSetsUpTheForm_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("assetClass");
        QTest::addColumn<bool>("groupBoxOn");
        QTest::addColumn<QString>("frameCatalog");  // the rows it must hold; empty: not reopened
        QTest::addColumn<QString>("ownCatalog");
        QTest::newRow("150068 class 1") << 150068 << "TM4_THFORM" << 1 << true << "phan_loai = 1" << "";
        QTest::newRow("170068 class 3") << 170068 << "TM4_THFORM" << 3 << true << "phan_loai = 3" << "";
        QTest::newRow("100068 class 0, box off") << 100068 << "TM4_THFORM" << 0 << false << "phan_loai = 0" << "";
        // The two catalogs differ here on purpose: the frame's is narrowed to class 3 and type 5,
        // while the form's own statement has no type parameter and must list all of class 3.
        QTest::newRow("70074 other assets, type 5")
            << 70074 << "TM7FORM" << 3 << true << "phan_loai = 3 AND loai_ts = 5" << "phan_loai = 3";
        QTest::newRow("10020 all classes") << 10020 << "TSOTS1FORM" << 0 << false << "phan_loai = 0" << "phan_loai = 0";
        QTest::newRow("60072 motorbikes, box kept")
            << 60072 << "TM5FORM" << 2 << true << "phan_loai = 2 AND loai_ts = 4" << "phan_loai = 2 AND loai_ts = 4";
    }
    // Opens each code with a probe in place of its form and checks what the dispatch has passed
    // on: caption, title, layout, code, asset class, the state of the group box and the rows in
    // both catalogs.
    void dispatchSetsUpTheForm()
    {
        QFETCH(int, rid);
        QFETCH(QString, form);
        QFETCH(int, assetClass);
        QFETCH(bool, groupBoxOn);
        QFETCH(QString, frameCatalog);
        QFETCH(QString, ownCatalog);
        // Must stand before openForm, which creates the form through the registry.
        ProbeForms probes({form});
        auto opened = ReportDispatch::openForm(menuRow(rid));
        // The cast proves that the registered probe was created and not the program's own form of
        // that name; it gives null too when nothing was opened.
        auto* probe = dynamic_cast<ProbeForm*>(opened.get());
        QVERIFY(probe);
        QCOMPARE(probe->windowTitle(), QStringLiteral("Báo cáo %1").arg(rid));
        QCOMPARE(probe->txtTitle()->text(), QStringLiteral("TIÊU ĐỀ %1").arg(rid));
        QCOMPARE(probe->variant().title, QStringLiteral("TIÊU ĐỀ %1").arg(rid));
        QCOMPARE(probe->variant().layout, QStringLiteral("B3A.FR3"));
        QCOMPARE(probe->variant().code, rid);
        QCOMPARE(int(probe->variant().assetClass), assetClass);
        QCOMPARE(probe->frame->row(QStringLiteral("txtMa_LTS"))->codeBox()->isEnabled(), groupBoxOn);
        // An empty condition yields -1, the same value the comparisons below use for a closed
        // catalog. So a catalog left closed is kept apart from one that was opened and found no
        // rows, which counts 0.
        auto rows = [&](const QString& where) {
            return where.isEmpty() ? -1 : s->db->scalar(QStringLiteral("SELECT count(*) FROM dmlts WHERE ") + where).toInt();
        };
        QCOMPARE(probe->frame->qdDMLTS.isActive() ? probe->frame->qdDMLTS.recordCount() : -1, rows(frameCatalog));
        QCOMPARE(probe->own.isActive() ? probe->own.recordCount() : -1, rows(ownCatalog));
        // Zero rows on both sides would compare equal and prove nothing, so the condition must
        // match something. Class 0 is excused.
        if (!frameCatalog.isEmpty())
            QVERIFY(rows(frameCatalog) > 0 || assetClass == 0);
    }

    void dispatchSetsTheVariantFields()
    {
        // Each code below leads to one of these three names; a name left out would open the
        // program's own form or none.
        ProbeForms probes({"TSOTS1FORM", "TSOTS3_THFORM", "TM5FORM"});
        auto pb = ReportDispatch::openForm(menuRow(60050));
        QVERIFY(pb->variant().checkPb);
        QCOMPARE(int(pb->variant().assetClass), 2);
        auto older = ReportDispatch::openForm(menuRow(40080));
        QCOMPARE(int(older->variant().loaiBc), 0);
        QCOMPARE(int(older->variant().assetClass), 0);
        QVERIFY(!older->catalog(QStringLiteral("fma.qdDMLTS"))->isActive());  // no class, no catalog
        auto cars = ReportDispatch::openForm(menuRow(50070));
        QCOMPARE(int(cars->variant().oTo), 1);
    }

    void aFormWithoutAClassListsEveryGroupOnce()
    {
        // Under 40080 the menu gives no class and opens no group list: the form's entry puts the
        // list of every group behind the frame's box. Under 150064 the menu's class list stays.
        ReportFormRegistry::Entry entry;
        bool opened = false;
        // The hook notes whether the frame had to open its list. The cast to ProbeForm holds
        // because ProbeForms puts its own `create` into the entry it is given.
        entry.afterSetUp = [&](TBASERPForm& f) { opened = static_cast<ProbeForm&>(f).frame->openEveryGroupWhenClosed(); };
        ProbeForms probes({"TSOTS3_THFORM"}, entry);
        auto older = ReportDispatch::openForm(menuRow(40080));
        QVERIFY(opened);
        FilterFrame* frame = static_cast<ProbeForm*>(older.get())->frame;
        CodeRow* groups = frame->row(QStringLiteral("txtMa_LTS"));
        QCOMPARE(groups->lookup()->LookupDataSet(), &frame->qdDMLTS_ALL);
        const int codes = s->db->scalar("SELECT count(DISTINCT ma_hieu) FROM dmlts").toInt();
        // Guards the data: only when some code stands under several classes does the comparison
        // below show that the list has each code once.
        QVERIFY(s->db->scalar("SELECT count(*) FROM dmlts").toInt() > codes);  // a code of several classes
        QCOMPARE(frame->qdDMLTS_ALL.recordCount(), codes);
        // A group of any class stands without the list; a code of two classes has the lowest's name.
        auto lookups = answerLookup(QString());
        // The empty answer would cancel a lookup, but none may open: check() must find both codes
        // in the list of every group. The expected name is that of the lowest class, hence ORDER
        // BY phan_loai LIMIT 1.
        for (const char* code : {"60101", "501"}) {
            groups->codeBox()->setText(QString::fromLatin1(code));
            QVERIFY(groups->check());
            QCOMPARE(groups->name(), s->db->scalar(QStringLiteral("SELECT ten_hieu FROM dmlts WHERE ma_hieu = '%1'"
                                                                  " ORDER BY phan_loai LIMIT 1").arg(code)).toString());
        }
        QCOMPARE(lookups->seen(), 0);
        // 501 was the last code typed in the loop and is still in the box.
        QCOMPARE(frame->values().value(QStringLiteral("PMA_LTS")).toString(), QStringLiteral("501"));

        auto byClass = ReportDispatch::openForm(menuRow(150064));
        // The same hook has run again and overwritten the flag: the class list was already open,
        // so openEveryGroupWhenClosed() did nothing and returned false.
        QVERIFY(!opened);
        FilterFrame* classFrame = static_cast<ProbeForm*>(byClass.get())->frame;
        QCOMPARE(classFrame->row(QStringLiteral("txtMa_LTS"))->lookup()->LookupDataSet(), &classFrame->qdDMLTS);
        QVERIFY(!classFrame->qdDMLTS_ALL.isActive());
    }

    // Three ways to open nothing, each ending in an empty pointer and not in an exception: a code
    // outside the table, a code whose form is not registered, and a code whose leading group does
    // not exist.
    void unknownOrUnregisteredCodesOpenNothing()
    {
        ProbeForms probes({"TM4FORM"});
        ReportFormRegistry::instance().remove(QStringLiteral("TSOTS1FORM"));  // back when the probes go
        QVERIFY(!ReportDispatch::find(12345));
        QVERIFY(!ReportDispatch::openForm(menuRow(12345)));
        QVERIFY(!ReportDispatch::openForm(menuRow(50020)));  // TSOTS1FORM is not registered
        QVERIFY(!ReportDispatch::openForm(menuRow(90068)));  // no group 9
        // The counter-check: a good code still opens with the same registry, so the refusals above
        // come from the codes themselves.
        QVERIFY(ReportDispatch::openForm(menuRow(50068)));
    }

    void landSheetsRunTheStepTheirFormRegisters()
    {
        int before = 0, after = 0;
        bool chooserAnswer = false;
        ReportFormRegistry::Entry steps;
        // Runs before the form is created, and its answer decides: false ends openForm with an
        // empty pointer, so neither `create` nor afterSetUp is reached. The answer is captured by
        // reference, so the test can change it between two calls.
        steps.beforeCreate = [&] { ++before; return chooserAnswer; };
        steps.afterSetUp = [&](TBASERPForm& f) {
            ++after;
            // The variant is already filled when this step runs, so a registered step may depend
            // on it. A failed QCOMPARE leaves only the lambda, but is still recorded as a failure
            // of the test.
            QCOMPARE(f.variant().code > 0, true);
        };
        ProbeForms probes({"TDKTS01_THFORM"}, steps);
        QVERIFY(!ReportDispatch::openForm(menuRow(40310)));  // chooser cancelled
        QCOMPARE(before, 1);
        QCOMPARE(after, 0);
        chooserAnswer = true;
        QVERIFY(ReportDispatch::openForm(menuRow(40310)));
        QCOMPARE(after, 1);
        ReportFormRegistry::Entry landStep;
        // Adds 10 plus the asset class to the 1 already counted. Code 10310 has class 0, so the
        // sum is 1 + 10 + 0 = 11; a second run of the step or another class would give a different
        // number.
        landStep.afterSetUp = [&](TBASERPForm& f) { after += 10 + f.variant().assetClass; };
        ProbeForms single({"TDKTS01FORM"}, landStep);
        QVERIFY(ReportDispatch::openForm(menuRow(10310)));
        QCOMPARE(after, 11);
    }

    // Holds the menu's catalogue in the database against the two lists in the program: every row's
    // code must be in the dispatch table, and its layout must be both shipped and among the
    // layouts of that table row.
    void everyMenuRowIsKnownWithItsLayout()
    {
        QStringList shipped;
        for (const StartupFiles::Entry& e : StartupFiles::LayoutsAndTemplates())
            if (QString::fromLatin1(e.target).endsWith(QLatin1String(".FR3")))
                shipped << QFileInfo(QString::fromLatin1(e.target)).fileName();
        QCOMPARE(shipped.size(), 36);
        ClientQuery rows;
        TSDMDF->Attach(rows);
        // Group 990 holds this test's own rows, whose codes are not in the dispatch table.
        rows.setSql(QStringLiteral("SELECT rid, pid, reporttmp FROM baocao WHERE pid <> 990 ORDER BY pid, rid"));
        rows.open();
        QCOMPARE(s->db->scalar("SELECT count(*) FROM baocao WHERE pid = 40").toInt(), 14);
        int group100Older = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            const int rid = rows.fieldByName(QStringLiteral("rid")).asInteger();
            const QString layout = rows.fieldByName(QStringLiteral("reporttmp")).asString();
            const ReportDispatchRow* row = ReportDispatch::find(rid);
            QVERIFY2(row, qPrintable(QString::number(rid)));
            QVERIFY2(shipped.contains(layout), qPrintable(layout));
            QVERIFY2(layoutsFor(*row).contains(layout), qPrintable(QStringLiteral("%1 %2").arg(rid).arg(layout)));
            // Integer division leaves the code's thousands: 40080 / 1000 is 40. Counted are the
            // rows listed under group 100 whose codes lie between 40000 and 40999.
            if (rows.fieldByName(QStringLiteral("pid")).asInteger() == 100 && rid / 1000 == 40)
                ++group100Older;
        }
        QCOMPARE(group100Older, 14);
        // Every code of the table is a code of one row only.
        QSet<int> seen;
        // A code standing in two rows would make the outcome of find() depend on their order.
        for (const ReportDispatchRow& row : ReportDispatch::table())
            for (int rid : row.codes) {
                QVERIFY2(!seen.contains(rid), qPrintable(QString::number(rid)));
                seen.insert(rid);
            }
        // The program only reads the catalogue.
        ClientQuery write;
        // Attached the same way as the reading query above, so the refusal concerns the very
        // access the program works with.
        TSDMDF->Attach(write);
        write.setSql(QStringLiteral("UPDATE baocao SET used = 0 WHERE rid = 10002"));
        QVERIFY_THROWS_EXCEPTION(std::exception, write.execSQL());
    }

    // The rows of group 990 are 0 report, 1 separator, 2 report, 3 separator. The cursor must
    // never rest on row 1, from either side and by key or mouse.
    void separatorsArePassedOver()
    {
        TBAOCAOFORM menu;
        menu.openGroup(990);
        QTreeView* tree = menu.TreeBaocao();
        QCOMPARE(tree->model()->rowCount(), 4);  // the unused row is not listed
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        tree->setFocus();
        tree->setCurrentIndex(tree->model()->index(0, 0));
        // The move off a separator may be queued while the key or click is still being handled.
        // Two passes over the events let it finish before the row is read.
        auto current = [&] { QCoreApplication::processEvents(); QCoreApplication::processEvents(); return tree->currentIndex().row(); };
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(current(), 2);
        // The dataset has followed the cursor past the separator; the OK button works from the
        // dataset's row.
        QCOMPARE(menu.qdBAOCAO.fieldByName(QStringLiteral("RNAME")).asString(), QStringLiteral("Hai"));
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(current(), 0);
        // A click on the separator from above moves on down, from below moves up.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(1, 0)).center());
        QCOMPARE(current(), 2);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(tree->model()->index(1, 0)).center());
        QCOMPARE(current(), 0);
        // The last row is a separator: nothing lies below it, the focus stays there.
        tree->setCurrentIndex(tree->model()->index(2, 0));
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(current(), 3);
        // The separator is a line at half height, without its text.
        const QImage shot = tree->viewport()->grab().toImage();
        // Widget coordinates are multiplied by the device pixel ratio, since the grabbed image is
        // in physical pixels. A gray of 0 in the middle is the black line; a light pixel just
        // under the top edge shows that the row is not simply filled.
        const QRect sep = tree->visualRect(tree->model()->index(1, 0));
        const QPoint mid(sep.center().x(), (sep.top() + sep.bottom()) / 2);
        QCOMPARE(qGray(shot.pixel(mid * shot.devicePixelRatio())), 0);
        QVERIFY(qGray(shot.pixel(QPoint(mid.x(), sep.top() + 1) * shot.devicePixelRatio())) > 100);
        saveScreen(&menu, QStringLiteral("report_menu_separators"));
        // A code outside the table does nothing.
        tree->setCurrentIndex(tree->model()->index(0, 0));
        current();
        menu.cxButton1()->click();
        QVERIFY(s->presenter.messages.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void mainMenuEntryOpensTheMenuAndItsReport()
    {
        registerReportsOpeners(OpenerRegistry::instance());
        QString caption, opened;
        int rows = 0;
        int formClass = -1;
        // Both watchers are set before the menu opens, because open() blocks until the menu
        // closes. The calls nest: the menu's handler clicks its button, the report opens modally
        // inside that click, its own handler closes it, and only then does the menu's handler go
        // on.
        WhenModal<TBKTANGFORM> report([&](TBKTANGFORM* f) {
            opened = f->windowTitle();
            formClass = f->variant().assetClass;
            f->cmQuayRa()->click();
        });
        WhenModal<TBAOCAOFORM> menu([&](TBAOCAOFORM* m) {
            caption = m->pnlCapTion()->text();
            rows = m->TreeBaocao()->model()->rowCount();
            saveScreen(m, QStringLiteral("report_menu_group50"));
            // The report is chosen by moving the dataset and not the tree; the button takes the
            // code from there.
            QVERIFY(m->qdBAOCAO.locate(QStringLiteral("RID"), 50002));
            m->cxButton1()->click();
            QVERIFY(!m->isHidden());  // the menu stays open after the report closes
            m->cxButton2()->click();
        });
        QVERIFY(OpenerRegistry::instance().open(OpenerKey::ReportMenu,
                                                QStringLiteral("BÁO CÁO TÀI SẢN ĐẶC BIỆT CỦA ĐƠN VỊ"),
                                                OpenerArgs{.reportGroup = 50}));
        QCOMPARE(menu.seen(), 1);
        QCOMPARE(caption, QStringLiteral("BÁO CÁO TÀI SẢN ĐẶC BIỆT CỦA ĐƠN VỊ"));
        QCOMPARE(rows, s->db->scalar("SELECT count(*) FROM baocao WHERE pid = 50 AND used = 1").toInt());
        QCOMPARE(report.seen(), 1);
        QCOMPARE(opened, QStringLiteral("Bảng kê tài sản tăng"));
        QCOMPARE(formClass, 1);
        // Takes the opener out again, so the registry does not keep it for later tests.
        OpenerRegistry::instance().remove(OpenerKey::ReportMenu);
    }

    void frameLabelsAndGeometry()
    {
        Tmaf single;
        Tmathf consolidated;
        QCOMPARE(single.size(), QSize(609, 128));
        const QStringList labels = {"Nhóm tài sản", "Đơn vị QL", "Thuộc lực lượng", "Đối tượng SD", "Đối tượng TD1",
                                    "Đối tượng TD2"};
        // The rows fill the frame exactly: the sixth starts at 2 + 21 * 5 = 107 and ends at 128,
        // the frame's height, and the name box ends at 201 + 408 = 609, its width.
        for (int i = 0; i < 6; ++i) {
            CodeRow* row = single.rows().at(i);
            QCOMPARE(single.findChild<QLabel*>(QStringLiteral("Label%1").arg(i + 1))->text(), labels.at(i));
            QCOMPARE(row->codeBox()->geometry(), QRect(101, 2 + 21 * i, 100, 21));
            QCOMPARE(row->nameBox()->geometry(), QRect(201, 2 + 21 * i, 408, 21));
            QVERIFY(!row->nameBox()->isEnabled());
        }
        QCOMPARE(consolidated.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Đơn vị cáp dưới"));
        QCOMPARE(consolidated.rows().at(1)->caption(), QStringLiteral("Chọn đơn vị cấp dưới"));
        // The second row is where the consolidated frame differs: it selects a subordinate unit
        // from its own list, where the single frame has the managing unit.
        QCOMPARE(consolidated.rows().at(1)->lookup()->LookupDataSet(), &TSDMDF->qdDMDVCD);
        QCOMPARE(single.rows().at(3)->caption(), QStringLiteral("Chọn đối tượng sử dụng"));
        QVERIFY(!single.qdDMLTS.isActive());  // closed until the menu opens it with a class
        QVERIFY(single.qdDMLTS.sql().contains(QStringLiteral("phan_loai=:pphan_loai")));
    }

    void frameValuesInFrameOrder()
    {
        // What a run reads of a frame: every row's parameter in frame order (NULL when blank
        // or spaces), and the lines of the rows with a code, with the names the rows show.
        Tmaf single;
        // Typed with spaces around it: values() gives the trimmed code. check() fills in the name,
        // without which the row has no line in the heading.
        single.txtMa_Pb()->setText(QStringLiteral(" PB01 "));
        QVERIFY(single.row(QStringLiteral("txtMa_Pb"))->check());
        single.txtMa_LL()->setText(QStringLiteral("   "));
        single.txtMA_DVSD()->setText(QStringLiteral("SD02"));
        QVERIFY(single.row(QStringLiteral("txtMA_DVSD"))->check());
        const FilterValues v = single.values();
        QStringList names, values;
        // Walks the parameters in the order values() lists them. Blank rows are not left out but
        // come as NULL, so a statement finds all its parameters bound.
        for (const auto& [name, value] : v.params) {
            names << name;
            values << (value.isNull() ? QStringLiteral("NULL") : value.toString());
        }
        QCOMPARE(names, (QStringList{"PMA_LTS", "PMA_PB", "PMA_LL", "PMA_DVSD", "PMA_DT1", "PMA_DT2"}));
        QCOMPARE(values, (QStringList{"NULL", "PB01", "NULL", "SD02", "NULL", "NULL"}));
        QCOMPARE(v.lines, (QStringList{"Đơn vị quản lý: PB01 - Phòng hành chính", "Đối tượng sử dụng: SD02 - Bộ phận hai"}));
        TSDMDF->qdDMDVCD.close();
        // Set between close and open, since the list is fetched with the parameter's value at
        // opening.
        TSDMDF->qdDMDVCD.params().param(QStringLiteral("PMA_DV2")).setValue(TSDMDF->M_MA_DV2);
        TSDMDF->qdDMDVCD.open();
        Tmathf consolidated;
        consolidated.txtMa_Dvcd()->setText(QStringLiteral("DV02"));
        QVERIFY(consolidated.row(QStringLiteral("txtMa_Dvcd"))->check());
        const QString name = consolidated.row(QStringLiteral("txtMa_Dvcd"))->name();
        QVERIFY(!name.isEmpty());
        QCOMPARE(consolidated.values().lines, QStringList{QStringLiteral("Đơn vị cấp dưới: DV02 - ") + name});
        // Asked for in small letters on purpose: the parameter's name is found whatever its case.
        QCOMPARE(consolidated.values().value(QStringLiteral("pma_dvcd")).toString(), QStringLiteral("DV02"));
        // Changes only the words before the code; code and name stay, so no new check() is needed
        // before the lines are read.
        consolidated.setPrefix(QStringLiteral("PMA_DVCD"), QStringLiteral("Đơn vị: "));
        QCOMPARE(consolidated.values().lines, QStringList{QStringLiteral("Đơn vị: DV02 - ") + name});
    }

    void eachDimensionsRowReadsItsList()
    {
        // A row built from a dimension: its lookup by the dimension's name over the list the
        // dimension names (the group row over the list its owner gives), captioned alike.
        QWidget owner;
        ClientQuery groups(QStringLiteral("qdDMLTS"));
        // The expected list of each dimension. A dimension added to the program needs an entry
        // here as well: without one, value() gives a null pointer, and the comparison below fails
        // with the parameter's name.
        const QHash<QString, orv::data::Dataset*> lists = {
            {"PMA_LTS", &groups},           {"PMA_PB", &TSDMDF->qdDmpb},       {"PMA_LL", &TSDMDF->qdDMLL},
            {"PMA_DVSD", &TSDMDF->qdDMDVTS}, {"PMA_DT1", &TSDMDF->qdDMDT1},     {"PMA_DT2", &TSDMDF->qdDmdt2},
            {"PMA_DVCD", &TSDMDF->qdDMDVCD}, {"PMA_NHOM", &TSDMDF->qdDmNccdc2}, {"PMA_CCDC", &TSDMDF->qdDmCCDC}};
        for (const FilterDimension& d : FilterDimensions::all()) {
            const QString param = QString::fromLatin1(d.param);
            auto* code = new QLineEdit(&owner);
            auto* name = new QLineEdit(&owner);
            const FilterRow r = filterRow(&owner, d, code, name, &groups);
            QCOMPARE(r.param, param);
            QCOMPARE(r.prefix, QString::fromUtf8(d.prefix));
            QCOMPARE(r.row->codeBox(), code);
            QCOMPARE(r.row->caption(), QString::fromUtf8(d.caption));
            QCOMPARE(r.row->lookup()->objectName(), QString::fromLatin1(d.lookup));
            QCOMPARE(r.row->lookup()->FormCapTion, QString::fromUtf8(d.caption));
            QVERIFY2(r.row->lookup()->LookupDataSet() == lists.value(param), qPrintable(param));
        }
        // A group row without its owner's list is a fault of the form, never a row over nothing.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 filterRow(&owner, FilterDimensions::Group, new QLineEdit(&owner), new QLineEdit(&owner)));
    }

    void lookupsShowCaptionsNotColumnNames()
    {
        // The group list of a frame and the subordinate-unit list: the grid's headers and the
        // search's field list name the columns in words.
        TSDMDF->qdDMDVCD.close();
        TSDMDF->qdDMDVCD.params().param(QStringLiteral("PMA_DV2")).setValue(TSDMDF->M_MA_DV2);
        TSDMDF->qdDMDVCD.open();
        Tmathf consolidated;
        // The frame's group statement has a class parameter, so it needs a value before the list
        // can be opened; the menu does this in the program.
        consolidated.qdDMLTS.params().param(QStringLiteral("pphan_loai")).setValue(1);
        consolidated.qdDMLTS.open();
        const struct {
            const char* box;
            QStringList captions;
        } cases[] = {{"txtMa_LTS", {"Mã loại TS", "Tên loại tài sản"}},
                     {"txtMa_Dvcd", {"Mã đơn vị cấp dưới", "Tên đơn vị cấp dưới"}}};
        for (const auto& c : cases) {
            QStringList headers, searchFields;
            WhenModal<TZkDbLookupForm> look([&](TZkDbLookupForm* w) {
                QTRY_VERIFY(w->isVisible());
                const auto* grid = w->GrdLookup();
                // Hidden columns are passed over, because only what the user sees has to have a
                // caption in words.
                for (int col = 0; col < grid->model()->columnCount(); ++col)
                    if (!grid->isColumnHidden(col))
                        headers << grid->model()->headerData(col, Qt::Horizontal).toString();
                const auto* fields = w->findChild<QComboBox*>(QStringLiteral("CboField"));
                for (int i = 0; i < fields->count(); ++i)
                    searchFields << fields->itemText(i);
                w->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
            });
            // check(true) acts as F5 does and opens the lookup even over a blank box. The handler
            // cancels it, so the row is not accepted and check() returns false.
            QVERIFY(!consolidated.row(QString::fromLatin1(c.box))->check(true));
            QCOMPARE(look.seen(), 1);
            QCOMPARE(headers, c.captions);
            QCOMPARE(searchFields, c.captions);
        }
    }

    void codeRowChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("f5");
        QTest::addColumn<int>("options");  // 0 default, 1 blank ends even with F5, 2 blank exit opens
        QTest::addColumn<QString>("answer");  // the lookup's pick; "" cancels
        QTest::addColumn<int>("lookups");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // The box is rewritten: typed with spaces, the code stands trimmed afterwards. In the
        // blank case below, the two spaces stay as typed and only the name is cleared.
        QTest::newRow("exact code stands") << " PB01 " << false << 0 << "" << 0 << "PB01" << "Phòng hành chính" << true;
        QTest::newRow("other case opens the lookup") << "pb01" << false << 0 << "PB01" << 1 << "PB01" << "Phòng hành chính" << true;
        QTest::newRow("unknown, cancelled: text kept, old name gone") << "PB9" << false << 0 << "" << 1 << "PB9" << "" << false;
        QTest::newRow("another unit's code is unknown") << "PB0" << false << 0 << "PB02" << 1 << "PB02" << "Phòng kế toán" << true;
        QTest::newRow("valid code with F5 opens") << "PB01" << true << 0 << "PB02" << 1 << "PB02" << "Phòng kế toán" << true;
        QTest::newRow("blank clears the name") << "  " << false << 0 << "" << 0 << "  " << "" << true;
        QTest::newRow("blank with F5 opens, cancelled") << "" << true << 0 << "" << 1 << "" << "" << false;
        // Cancelling after F5 takes the name away even from a code that is valid. The code stays,
        // but the row counts as not accepted.
        QTest::newRow("known code with F5, cancelled") << "PB01" << true << 0 << "" << 1 << "PB01" << "" << false;
        QTest::newRow("option: blank ends even with F5") << "" << true << 1 << "" << 0 << "" << "" << true;
        QTest::newRow("option: blank exit opens the list") << "" << false << 2 << "PB01" << 1 << "PB01" << "Phòng hành chính" << true;
    }
    void codeRowChecks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, f5);
        QFETCH(int, options);
        QFETCH(QString, answer);
        QFETCH(int, lookups);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        Tmaf frame;
        frame.show();
        QLineEdit* box = frame.txtMa_Pb();
        QLineEdit* nameBox = frame.findChild<QLineEdit*>(QStringLiteral("txtTen_Pb"));
        CodeRow::Options o;
        // The column's numbers turned into switches: 0 gives true and false, 1 gives false and
        // false, 2 gives true and true.
        o.f5OpensOnBlank = options != 1;
        o.blankExitOpensList = options == 2;
        // A second row over the frame's own boxes and lookup, so that each case can have its own
        // options. What it writes into the boxes is also what frame.values() reads below.
        CodeRow row(box, nameBox, frame.row(QStringLiteral("txtMa_Pb"))->lookup(), QStringLiteral("Chọn đơn vị quản lý"), o);
        // An old name is put in first; otherwise a name that was cleared could not be told from
        // one that was never filled.
        nameBox->setText(QStringLiteral("Tên cũ"));
        box->setText(typed);
        QString caption;
        // Set up in every case, also where no lookup is expected: seen() then proves that none was
        // opened.
        auto driver = answerLookup(answer, &caption);
        QCOMPARE(row.check(f5), accepted);
        QCOMPARE(driver->seen(), lookups);
        if (lookups)
            QCOMPARE(caption, QStringLiteral("Chọn đơn vị quản lý"));
        QCOMPARE(box->text(), code);
        QCOMPARE(nameBox->text(), name);
        // The report's heading names the code only beside its own name.
        const QStringList lines = frame.values().lines;
        QCOMPARE(lines, name.isEmpty() ? QStringList() : QStringList{QStringLiteral("Đơn vị quản lý: ") + code.trimmed() + QStringLiteral(" - ") + name});
    }

    void f5AndExitReachTheRowFromTheKeyboard()
    {
        ProbeForm form(false);
        form.show();
        // Keys and focus changes reach the boxes properly only in an active window, hence the
        // activation and the wait.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        Tmaf* frame = static_cast<Tmaf*>(form.frame);
        auto driver = answerLookup(QStringLiteral("SD02"));
        frame->txtMA_DVSD()->setFocus();
        QTest::keyClick(frame->txtMA_DVSD(), Qt::Key_F5);
        QCOMPARE(driver->seen(), 1);
        QCOMPARE(frame->txtMA_DVSD()->text(), QStringLiteral("SD02"));
        QCOMPARE(frame->findChild<QLineEdit*>(QStringLiteral("txtTEN_DVSD"))->text(), QStringLiteral("Bộ phận hai"));
        saveScreen(&form, QStringLiteral("report_base_form_frame"));
        // A wrong case leaves the box through the lookup; cancelled, the cursor comes back
        // and the name goes.
        auto cancel = answerLookup(QString());
        // The lookup dialog had taken the activation, so the form gets it back before focus is
        // moved again.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        frame->txtMA_DVSD()->setFocus();
        frame->txtMA_DVSD()->setText(QStringLiteral("sd01"));
        // Moving the focus on is what leaves the box and starts its check. The check and the
        // return of the cursor may come later from the event loop, so both are awaited.
        frame->txtMa_Dt1()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(cancel->seen(), 1);
        QTRY_COMPARE(form.focusWidget(), static_cast<QWidget*>(frame->txtMA_DVSD()));
        QCOMPARE(frame->txtMA_DVSD()->text(), QStringLiteral("sd01"));
        // SD02's name does not stay beside the typed code.
        QCOMPARE(frame->findChild<QLineEdit*>(QStringLiteral("txtTEN_DVSD"))->text(), QString());
    }

    void runFetchesTheFunctionTableFirst()
    {
        // One request: the call fills a temporary table of the connection, the next statement
        // reads it back; the rows stay with the form after the run.
        ProbeForm form(false);
        // The layout is looked for before anything is requested, so even a run without pages needs
        // one that exists.
        form.setLayout(QStringLiteral("B3A.FR3"));
        ReportTable& fill = form.next.add(QStringLiteral("fill"), 1,
                                          QStringLiteral("CREATE TEMP TABLE tmp_probe ON COMMIT DROP AS"
                                                         " SELECT ma_hieu, ten_hieu FROM dmpb WHERE ma_dv2 = :PMA_DV2"));
        // Set before the next add(), as `fill` refers into the plan's list of tables and may not
        // survive its growth. Further down the same table is reached as tables[0].
        fill.statement.set(QStringLiteral("PMA_DV2"), TSDMDF->M_MA_DV2);
        // The temporary table is dropped at commit, so this statement finds it only within the
        // transaction of the first. Two rows therefore show both the order and the shared
        // transaction.
        form.next.add(QStringLiteral("rows"), 0, QStringLiteral("SELECT ma_hieu FROM tmp_probe ORDER BY ma_hieu"));
        form.next.preparePages = false;
        form.cmdChap_NhanClick();
        orv::data::Dataset* rows = form.lastRun().table(QStringLiteral("rows"));
        QCOMPARE(rows->recordCount(), 2);
        rows->first();
        QCOMPARE(rows->fieldByName(QStringLiteral("ma_hieu")).asString(), QStringLiteral("PB01"));
        // A failing call is shown once with the server's text, the run ends silently and
        // nothing of it is kept.
        form.next.tables[0].statement.sql = QStringLiteral("SELECT no_such_function(:PMA_DV2)");
        // Would close a preview, so that the test cannot hang should one open; seen() must stay 0,
        // because the failing fetch ends the run before any page is prepared.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.next.preparePages = true;
        QVERIFY_THROWS_EXCEPTION(SilentAbort, form.cmdChap_NhanClick());
        QVERIFY(!form.lastRun().table(QStringLiteral("rows")));
        QCOMPARE(s->presenter.messages.size(), 1);
        QVERIFY(s->presenter.last().text.contains(QStringLiteral("no_such_function")));
        QCOMPARE(preview.seen(), 0);
    }

    void layoutPathIsRefusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("parent folder") << "../REPORTS/BKTANG.FR3";
        QTest::newRow("sub folder") << "REPORTS/BKTANG.FR3";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("missing") << "KHONGCO.FR3";
    }
    void layoutPathIsRefusedBeforeAnyRequest()
    {
        QFETCH(QString, layout);
        // A real report form, whose plan fetches a table named qdTS. Its absence from lastRun()
        // shows that the run stopped before the fetch.
        TBKTANGFORM form;
        form.setLayout(layout);
        // Called directly, the click handler lets the error out to the caller. Through the button
        // the same error becomes one message to the user.
        QVERIFY_THROWS_EXCEPTION(orv::report::ReportError, form.cmdChap_NhanClick());
        QVERIFY(!form.lastRun().table(QStringLiteral("qdTS")));
        // Through the button the error reaches the user and nothing is fetched.
        form.cmdChap_Nhan()->click();
        QCOMPARE(s->presenter.messages.size(), 1);
        QVERIFY(!form.lastRun().table(QStringLiteral("qdTS")));
    }

    void escClosesEvenInAGridAndClosesTheDatasets()
    {
        ProbeForm form(false);
        // The own catalog is opened by hand, so that there is an open dataset for the form to
        // close.
        form.own.params().param(QStringLiteral("pphan_loai")).setValue(3);
        form.own.open();
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The grid has the focus and gets the keys first. The form must still receive Esc from
        // there, while Down must not be taken from the grid.
        form.grid->setFocus();
        form.grid->setCurrentIndex(form.grid->model()->index(0, 0));
        QTest::keyClick(form.grid, Qt::Key_Down);
        QCOMPARE(form.grid->currentIndex().row(), 1);  // Down stays the grid's
        QTest::keyClick(form.grid, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.own.isActive());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestReportFrame)
#include "tst_report_frame.moc"

/*
 * Exercises a lookup window over a department catalog: opening it to check a code, searching,
 * choosing, cancelling, and leaving the catalog as it was found. The tests share one catalog
 * query, created once from a local server object, while a fresh lookup is built before each test.
 * Execute and ValidateByLookup block while the window is open, so a test first sets up a WhenModal
 * handler that drives the window from inside that call. Handlers copy what they see into locals,
 * and the test checks these after the call returns. Tests that change the shared query rely on
 * init to put it back.
 */
#include "framework/navigator/DBZKNavigator.h"
#include "framework/lists/GridView.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/lookup/ZkLookupForm.h"
#include "framework/lookup/zkLookup.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/MemTable.h"
#include "tests/framework_lookup/CatalogServer.h"
#include "tests/support/WhenModal.h"
#include "tests/support/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using orv::data::Dataset;
using orv::data::FieldType;
using orv::data::MemTable;
using orv::data::RecordView;

namespace {

// Reads the rows the dataset currently exposes, so an active filter shows in the result. Sorting
// frees the tests from catalog order; it is case-sensitive, which puts "p03" after "P01" and
// "P02".
QStringList codesShown(const Dataset& ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, "MA_HIEU").toString();
    out.sort();
    return out;
}

/// A form with one code field tied to the department catalog, as the report filters and the
/// search dialogs have: leaving the field (or F5 in it) validates the code, a valid code shows
/// the department's name, a cancelled lookup keeps the focus in the field.
class CodeFieldForm : public QWidget {
public:
    explicit CodeFieldForm(Dataset* catalog)
    {
        auto* layout = new QVBoxLayout(this);
        txtMa_PB = new QLineEdit(this);
        txtTen_PB = new QLabel(this);
        other = new QLineEdit(this);
        layout->addWidget(txtMa_PB);
        layout->addWidget(txtTen_PB);
        layout->addWidget(other);
        luPB.setLookupDataSet(catalog);
        luPB.KeyField = "MA_HIEU";
        luPB.SearchField = "MA_HIEU";
        // Installed last, once the field and the lookup that validate() uses are ready.
        txtMa_PB->installEventFilter(this);
    }

    // F5 is consumed here, so the line edit never sees it. FocusOut is validated and then passed
    // on, because the field must still process its own loss of focus.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == txtMa_PB && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
            f5 = true;
            validate();
            return true;
        }
        if (watched == txtMa_PB && event->type() == QEvent::FocusOut) validate();
        return QWidget::eventFilter(watched, event);
    }

    // Works on a copy of the text because ValidateByLookup may replace the code, as when "P03"
    // becomes the chosen "p03". The field is written back only on success, so a cancelled lookup
    // leaves the typed text alone.
    void validate()
    {
        QString code = txtMa_PB->text();
        if (!ValidateByLookup(&luPB, true, "MA_HIEU", code, "Chọn phòng ban", f5, false)) {
            // This can run inside the field's FocusOut, while focus is still moving to another
            // widget. The zero timer takes focus back after that move has finished, and passing
            // the field as context drops the call if the field is destroyed first.
            QTimer::singleShot(0, txtMa_PB, [this] { txtMa_PB->setFocus(); });
            return;
        }
        txtMa_PB->setText(code);
        // The name is read from the catalog's current row, which a successful validation leaves on
        // the code. A blank code is also accepted but selects no row, so the label is cleared
        // rather than showing an unrelated department.
        txtTen_PB->setText(code.trimmed().isEmpty() ? QString()
                                                    : luPB.LookupDataSet()->fieldByName("TEN_HIEU").asString());
    }

    TZkLookup luPB;
    QLineEdit* txtMa_PB;
    QLabel* txtTen_PB;
    QLineEdit* other;
    bool f5 = false;
};

}  // namespace

// Holds the fixture shared by the tests. Members are destroyed in reverse order of declaration, so
// the lookup goes before the query it points to, and the query before its server.
class TestLookup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void presentCodeOpensNoWindow();
    void absentCodeOpensFilteredWindowAndCancelKeepsCode();
    void codesMatchCaseSensitively();
    void blankCode_data();
    void blankCode();
    void f5OnValidCodeOpensOnIt();
    void startTextWithoutMatchStartsEmpty();
    void threeKeysWithinTheDelaySearchOnce();
    void ownFilterIsRestored();
    void moveStyleFindsWithoutFiltering();
    void keysOfTheWindow();
    void readOnlyIgnoresEditKeys();
    void editableWindowHandsRowsToTheOwner();
    void executeWithoutCatalogRaises();
    void closedCatalogIsClosedAgain();
    void chosenCodeWrittenIntoSearchEdit();
    void codeFieldOnAFormValidatesThroughTheLookup();
    void setPropByName_data();
    void setPropByName();
    void renderWindow();

private:
    std::unique_ptr<CatalogServer> srv;
    std::unique_ptr<ClientQuery> qdDmpb;
    std::unique_ptr<TZkLookup> lu;
    ScriptedDialogPresenter script;
    // Built from a pointer to script, so script has to be declared first and outlive it.
    std::unique_ptr<ScopedDialogPresenter> installed;
};

void TestLookup::initTestCase()
{
    srv = std::make_unique<CatalogServer>();
    qdDmpb = srv->departments();
    // Later tests count on these four rows, with the codes KT, P01, P02 and p03. The lower-case
    // code is what the case-sensitivity and filter tests depend on.
    QCOMPARE(qdDmpb->recordCount(), 4);
}

void TestLookup::cleanupTestCase()
{
    // The query came from the server object, so it is released first.
    qdDmpb.reset();
    srv.reset();
}

void TestLookup::init()
{
    script.clear();
    installed = std::make_unique<ScopedDialogPresenter>(&script);
    // A test may leave the shared query closed, as closedCatalogIsClosedAgain does. The filter is
    // reset too, so a test that stopped halfway cannot hide rows from the next one.
    if (!qdDmpb->isActive()) qdDmpb->open();
    qdDmpb->setFiltered(false);
    qdDmpb->setFilter({});
    lu = std::make_unique<TZkLookup>();
    lu->setLookupDataSet(qdDmpb.get());
    lu->KeyField = "MA_HIEU";
    lu->SearchField = "MA_HIEU";
}

void TestLookup::cleanup()
{
    // The lookup is dropped while the query still exists. The check at the end catches a window
    // left open, which would otherwise disturb the following test.
    lu.reset();
    installed.reset();
    QVERIFY(!QApplication::activeModalWidget());
}

void TestLookup::presentCodeOpensNoWindow()
{
    WhenModal<TZkDbLookupForm> watch([](TZkDbLookupForm*) {});
    // Gives the call a known starting row; the name checked below depends on where validation
    // leaves the catalog.
    qdDmpb->first();
    QString code = "P02";
    bool f5 = false;
    QVERIFY(ValidateByLookup(lu.get(), true, "MA_HIEU", code, "Chọn phòng ban", f5, false));
    QCOMPARE(code, QString("P02"));
    QCOMPARE(qdDmpb->fieldByName("TEN_HIEU").asString(), QString("Phòng Hành chính"));
    // Runs the event loop briefly so that a window opened late would still be counted.
    QTest::qWait(30);
    QCOMPARE(watch.seen(), 0);
    QVERIFY(lu->DataReadOnly);
}

void TestLookup::absentCodeOpensFilteredWindowAndCancelKeepsCode()
{
    QString box, caption;
    QStringList shown;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        box = w->EdtSearch()->text();
        caption = w->windowTitle();
        // The search runs after a delay, so the rows are read once it has been counted; before
        // that the catalog would still show everything. On a timeout the macro returns from the
        // handler, not from the test.
        QTRY_COMPARE(w->search()->searchCount(), 1);
        shown = codesShown(*qdDmpb);
        w->findChild<QPushButton*>("cxButton2")->click();
    });
    QString code = "P0";  // a prefix of codes, not a code
    bool f5 = true;
    // Starts as false so that the check after the call proves validation itself turned it on.
    lu->DataReadOnly = false;
    QVERIFY(!ValidateByLookup(lu.get(), true, "MA_HIEU", code, "Chọn phòng ban", f5, false));
    QCOMPARE(watch.seen(), 1);
    QCOMPARE(box, QString("P0"));
    QCOMPARE(caption, QString("Chọn phòng ban"));
    // Any position, any column, without case: "p03" contains "P0" as well.
    QCOMPARE(shown, (QStringList{"P01", "P02", "p03"}));
    QCOMPARE(code, QString("P0"));
    // Cancelling clears the caller's F5 flag, whereas a choice leaves it set, as
    // f5OnValidCodeOpensOnIt checks. The catalog must also come back unfiltered, with all four
    // rows.
    QVERIFY(!f5);
    QVERIFY(lu->DataReadOnly);
    QVERIFY(!qdDmpb->isFiltered());
    QCOMPARE(qdDmpb->recordCount(), 4);
}

void TestLookup::codesMatchCaseSensitively()
{
    int opened = 0;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        ++opened;
        // Choose the row the window offers first for "P03": the real code is "p03".
        QTRY_COMPARE(w->search()->searchCount(), 1);
        // Validation compares exactly, so "P03" counts as absent and opens the window. The
        // window's search ignores case and keeps "p03" in view, and choosing it replaces the
        // caller's code.
        qdDmpb->locate("MA_HIEU", "p03");
        QTest::keyClick(w->EdtSearch(), Qt::Key_Return);
    });
    QString code = "P03";
    bool f5 = false;
    QVERIFY(ValidateByLookup(lu.get(), true, "MA_HIEU", code, "Chọn", f5, false));
    QCOMPARE(opened, 1);
    QCOMPARE(code, QString("p03"));
}

// Covers the last argument of ValidateByLookup. Without it, a blank code, whether empty or spaces,
// is accepted with no window; with it, an empty code opens the window so that a row can be picked.
void TestLookup::blankCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("pick");
    QTest::addColumn<bool>("opens");
    QTest::newRow("empty, no pick") << "" << false << false;
    QTest::newRow("spaces, no pick") << "   " << false << false;
    QTest::newRow("empty, pick") << "" << true << true;
}

void TestLookup::blankCode()
{
    QFETCH(QString, code);
    QFETCH(bool, pick);
    QFETCH(bool, opens);
    QString box = "?";
    // An impossible count, so a handler that never ran cannot look like a valid result.
    int rows = -1;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        box = w->EdtSearch()->text();
        // Long enough for a delayed start search to finish, so the four rows counted next are what
        // an empty box really leaves visible.
        QTest::qWait(150);
        rows = qdDmpb->recordCount();
        // KT needs a row after it for this step: Down must reach a different code and Up must
        // return to KT. Return is then sent to the grid instead of the box, to show that it
        // chooses from there as well.
        qdDmpb->locate("MA_HIEU", "KT");
        QTest::keyClick(w->EdtSearch(), Qt::Key_Down);  // Down in the box moves the catalog
        const QString below = qdDmpb->fieldByName("MA_HIEU").asString();
        QTest::keyClick(w->EdtSearch(), Qt::Key_Up);
        QCOMPARE(qdDmpb->fieldByName("MA_HIEU").asString(), QString("KT"));
        QVERIFY(below != "KT");
        QTest::keyClick(w->GrdLookup(), Qt::Key_Return);
    });
    bool f5 = false;
    const QString before = code;
    QVERIFY(ValidateByLookup(lu.get(), true, "MA_HIEU", code, "Chọn", f5, pick));
    QTest::qWait(20);
    QCOMPARE(watch.seen(), opens ? 1 : 0);
    if (opens) {
        QCOMPARE(box, QString());
        QCOMPARE(rows, 4);
        QCOMPARE(code, QString("KT"));
        QCOMPARE(qdDmpb->fieldByName("MA_HIEU").asString(), QString("KT"));
    } else {
        // Acceptance must not alter the text: three spaces stay three spaces.
        QCOMPARE(code, before);
    }
}

void TestLookup::f5OnValidCodeOpensOnIt()
{
    QString box;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        box = w->EdtSearch()->text();
        // The start text "P01" is searched like typed text and narrows the four rows to one, so
        // the button below accepts that row.
        QTRY_COMPARE(qdDmpb->recordCount(), 1);
        w->findChild<QPushButton*>("cxButton1")->click();
    });
    QString code = "P01";
    bool f5 = true;
    QVERIFY(ValidateByLookup(lu.get(), true, "MA_HIEU", code, "Chọn", f5, false));
    QCOMPARE(watch.seen(), 1);
    QCOMPARE(box, QString("P01"));
    QCOMPARE(code, QString("P01"));
    QVERIFY(f5);  // a choice leaves the flag as it was
    QCOMPARE(qdDmpb->fieldByName("TEN_HIEU").asString(), QString("Phòng Tài vụ"));
    QVERIFY(!qdDmpb->isFiltered());
}

void TestLookup::startTextWithoutMatchStartsEmpty()
{
    QString box = "?";
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) { box = w->EdtSearch()->text(); });
    // "Phòng" would match names such as "Phòng Tài vụ", but the start text is tested against
    // SearchField, here the code. With no match there, both the box and SearchValue end up empty.
    // The handler chooses nothing, so Execute returns false.
    lu->SearchValue = "Phòng";  // a name, but the search field is the code
    QVERIFY(!lu->Execute());
    QCOMPARE(box, QString());
    QCOMPARE(lu->SearchValue, QString());
}

void TestLookup::threeKeysWithinTheDelaySearchOnce()
{
    QStringList searched;
    QStringList shown;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        QTRY_COMPARE(w->search()->searchCount(), 1);  // the start search of the empty box
        // Connected after the start search so that the list holds just the searches caused by
        // typing. The window is the context object, so the connection ends with it.
        QObject::connect(w->search(), &LookupSearch::searched, w, [&](const QString& t) { searched << t; });
        QElapsedTimer t;
        t.start();
        QTest::keyClick(w->EdtSearch(), 'p');
        QTest::qWait(30);
        QTest::keyClick(w->EdtSearch(), '0');
        QTest::qWait(30);
        QTest::keyClick(w->EdtSearch(), '2');
        // Guards the timing: the two pauses alone take 60 ms, and on a slow machine a longer gap
        // could let a search run between keys. The test then fails here instead of reporting a
        // misleading count.
        QVERIFY(t.elapsed() < 100);
        QTest::qWait(60);  // 60 ms after the last key: not yet
        QVERIFY(searched.isEmpty());
        QTRY_COMPARE(searched.size(), 1);
        // Leaves time for an unwanted second search, which would add another entry to the list
        // compared below.
        QTest::qWait(150);
        shown = codesShown(*qdDmpb);
    });
    lu->Execute();
    // The typed "p02" reaches the search unchanged and still finds "P02", since matching ignores
    // case.
    QCOMPARE(searched, QStringList{"p02"});
    QCOMPARE(shown, QStringList{"P02"});
}

void TestLookup::ownFilterIsRestored()
{
    // The catalog hides the codes starting with "P0" on its own.
    qdDmpb->setFilter([](const RecordView& r) { return !r.value("MA_HIEU").toString().startsWith("P0"); });
    qdDmpb->setFiltered(true);
    QCOMPARE(codesShown(*qdDmpb), (QStringList{"KT", "p03"}));
    QStringList shown;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        w->EdtSearch()->insert("Phòng");
        // Waits until the window has put its own filter in place; reading the rows earlier would
        // only show the catalog's filter and prove nothing about the two combined.
        QTRY_VERIFY(w->search()->ownsFilter());
        shown = codesShown(*qdDmpb);
        QTest::keyClick(w->EdtSearch(), Qt::Key_Return);
    });
    QVERIFY(lu->Execute());
    QCOMPARE(shown, (QStringList{"KT", "p03"}));  // the own filter still applies inside
    QVERIFY(qdDmpb->isFiltered());
    QCOMPARE(codesShown(*qdDmpb), (QStringList{"KT", "p03"}));
    // Switching the filter off must bring back all four rows, which shows that no search condition
    // was left behind in the query.
    qdDmpb->setFiltered(false);
    QCOMPARE(qdDmpb->recordCount(), 4);
    qdDmpb->setFilter({});
}

void TestLookup::moveStyleFindsWithoutFiltering()
{
    QString at;
    int rows = 0;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        QTRY_COMPARE(w->search()->searchCount(), 1);
        QTest::keyClicks(w->EdtSearch(), "P0");  // "p03" would match too, "P01" comes first
        QTRY_COMPARE(w->search()->searchCount(), 2);
        at = qdDmpb->fieldByName("MA_HIEU").asString();
        rows = qdDmpb->recordCount();
        QVERIFY(!w->findChild<QCheckBox*>("chkFindPos")->isChecked());
        QTest::keyClick(w->EdtSearch(), Qt::Key_Return);
    });
    lu->FindStyle = TZkFindStyle::fsNavigate;
    // Starts from the far end, so a match on an earlier row has to be reached by searching back
    // past the current position.
    qdDmpb->last();
    QVERIFY(lu->Execute());
    // In this style the search moves the current row and hides nothing, so all four rows remain.
    // The row it found is also the one that Return chooses.
    QCOMPARE(rows, 4);
    QVERIFY(at.startsWith("P0", Qt::CaseInsensitive));
    QCOMPARE(qdDmpb->fieldByName("MA_HIEU").asString(), at);
}

void TestLookup::keysOfTheWindow()
{
    bool stillOpen = false;
    QStringList byName;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        // Escape in the search box must not close the window; the short wait gives a queued close
        // time to take effect before visibility is read.
        QTest::keyClick(w->EdtSearch(), Qt::Key_Escape);
        QTest::qWait(20);
        stillOpen = w->isVisible();
        // One column only: the name; then typing a code finds nothing.
        w->findChild<QCheckBox*>("chkFindAllField")->click();
        auto* fields = w->findChild<QComboBox*>("CboField");
        const int name = fields->findData("ten_hieu");
        fields->setCurrentIndex(name);
        // QComboBox does not emit activated when the index is set from code, so the signal is
        // raised by hand to imitate a user's choice.
        emit fields->activated(name);
        QTest::keyClicks(w->EdtSearch(), "P01");
        // Waits out the search delay. "P01" occurs in a code but in no name, so the search limited
        // to the name column leaves no rows, and cancelling restores all four.
        QTest::qWait(150);
        byName = codesShown(*qdDmpb);
        w->findChild<QPushButton*>("cxButton2")->click();
    });
    QVERIFY(!lu->Execute());
    QVERIFY(stillOpen);
    QVERIFY(byName.isEmpty());
    QCOMPARE(qdDmpb->recordCount(), 4);
}

void TestLookup::readOnlyIgnoresEditKeys()
{
    QList<short> calls;
    // Starts as true, the opposite of the expected result, so the test fails if the handler never
    // ran. The editable counterpart below starts from false for the same reason.
    bool navVisible = true;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        navVisible = w->nvg()->isVisible();
        QTest::keyClick(w->EdtSearch(), Qt::Key_F4);
        QTest::keyClick(w->EdtSearch(), Qt::Key_F3);
    });
    lu->LookupType = 11;
    lu->OnDoEdit = [&](short m) { calls << m; };
    // The one setting that differs from the editable test: the callback and LookupType are the
    // same, so read-only mode alone must hide the navigator and silence F4 and F3.
    lu->DataReadOnly = true;
    lu->Execute();
    QVERIFY(!navVisible);
    QVERIFY(calls.isEmpty());
}

void TestLookup::editableWindowHandsRowsToTheOwner()
{
    QList<short> calls;
    bool navVisible = false;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        navVisible = w->nvg()->isVisible();
        QTest::keyClick(w->EdtSearch(), Qt::Key_F4);
        QTest::keyClick(w->EdtSearch(), Qt::Key_F3);
        w->nvg()->GetButtons(nbEdit)->click();
    });
    lu->LookupType = 11;
    lu->OnDoEdit = [&](short m) { calls << m; };
    lu->DataReadOnly = false;
    lu->Execute();
    QVERIFY(navVisible);
    // F4 reports 1 and F3 reports 2; the navigator's edit button gives the second 2, so it takes
    // the same route as F3.
    QCOMPARE(calls, (QList<short>{1, 2, 2}));
}

void TestLookup::executeWithoutCatalogRaises()
{
    TZkLookup empty;
    try {
        empty.Execute();
        QFAIL("no exception");
    } catch (const EInvalidDataset& e) {
        QCOMPARE(e.message(), QString("Chưa gán Dataset"));
    }
    // A catalog that goes away is forgotten.
    auto table = std::make_unique<MemTable>();
    empty.setLookupDataSet(table.get());
    // Destroying the dataset must clear the lookup's reference to it; otherwise the next Execute
    // would use a dangling pointer.
    table.reset();
    QVERIFY(!empty.LookupDataSet());
}

void TestLookup::closedCatalogIsClosedAgain()
{
    // Execute has to open the catalog for the window and close it again afterwards, even though a
    // row was chosen. init reopens it for the next test.
    qdDmpb->close();
    bool openInside = false;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        openInside = qdDmpb->isActive();
        QTest::keyClick(w->EdtSearch(), Qt::Key_Return);
    });
    lu->Execute();
    QVERIFY(openInside);
    QVERIFY(!qdDmpb->isActive());
}

void TestLookup::chosenCodeWrittenIntoSearchEdit()
{
    MemTable card;
    card.addField("MA_PB", FieldType::String, 20);
    card.open();
    // The bound edit needs a record being entered to write into; the check reads the card's field,
    // so the code must reach the data and not just the widget.
    card.append();
    orv::data::DataSource src(&card);
    orv::data::DbEdit dbEdit;
    dbEdit.setDataSource(&src);
    dbEdit.setFieldName("MA_PB");
    QLineEdit plain;

    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        qdDmpb->locate("MA_HIEU", "P02");
        QTest::keyClick(w->EdtSearch(), Qt::Key_Return);
    });
    lu->UpdateSearchEdit = true;
    lu->setSearchEdit(&dbEdit);
    QVERIFY(lu->Execute());
    QCOMPARE(card.fieldByName("MA_PB").asString(), QString("P02"));

    // Lets the same handler serve a second window, this time with an unbound line edit, where the
    // chosen code simply becomes the text.
    watch.rearm();
    lu->setSearchEdit(&plain);
    QVERIFY(lu->Execute());
    QCOMPARE(plain.text(), QString("P02"));
}

void TestLookup::codeFieldOnAFormValidatesThroughTheLookup()
{
    CodeFieldForm form(qdDmpb.get());
    form.show();
    // Focus changes are delivered as the form expects only while its window is active, so the test
    // activates it and waits before moving focus.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    WhenModal<TZkDbLookupForm> watch([](TZkDbLookupForm* w) { w->findChild<QPushButton*>("cxButton2")->click(); });

    // A valid code: no window, the name comes from the catalog's row.
    form.txtMa_PB->setFocus();
    form.txtMa_PB->setText("P02");
    form.other->setFocus();
    // setFocus delivers FocusOut to the code field before it returns, so validation has already
    // run and the label can be checked at once.
    QCOMPARE(form.txtTen_PB->text(), QString("Phòng Hành chính"));
    QCOMPARE(watch.seen(), 0);

    // An unknown code: the window opens, cancelling keeps the code and the focus.
    form.txtMa_PB->setFocus();
    form.txtMa_PB->setText("X9");
    form.other->setFocus();
    QCOMPARE(watch.seen(), 1);
    // Needs a retry because validate() returns the focus through a zero timer, which fires only
    // once events are processed.
    QTRY_COMPARE(form.focusWidget(), static_cast<QWidget*>(form.txtMa_PB));
    QCOMPARE(form.txtMa_PB->text(), QString("X9"));

    // F5 in the field: the window opens on the code; a choice fills code and name.
    WhenModal<TZkDbLookupForm> pick([](TZkDbLookupForm* w) {
        w->EdtSearch()->clear();
        w->EdtSearch()->insert("kế");
        // "kế" matches just "Phòng Kế toán" despite the capital K, so Return is certain to choose
        // KT once a single row is left.
        QTRY_COMPARE(w->SrcLookup()->recordCount(), 1);
        QTest::keyClick(w->EdtSearch(), Qt::Key_Return);
    });
    QTest::keyClick(form.txtMa_PB, Qt::Key_F5);
    QCOMPARE(pick.seen(), 1);
    QCOMPARE(form.txtMa_PB->text(), QString("KT"));
    QCOMPARE(form.txtTen_PB->text(), QString("Phòng Kế toán"));
}

// The rows show that property names match without regard to case, that text is converted to the
// property's type, and that enumerations are set by value name. A value that cannot be converted
// or an unknown name changes nothing, so the other columns hold QLineEdit's defaults: empty text,
// a maximum length of 32767 and normal echo.
void TestLookup::setPropByName_data()
{
    QTest::addColumn<QString>("prop");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expectText");
    QTest::addColumn<int>("expectMaxLength");
    QTest::addColumn<int>("expectEcho");
    QTest::newRow("string") << "Text" << "abc" << "abc" << 32767 << int(QLineEdit::Normal);
    QTest::newRow("integer") << "maxLength" << "12" << "" << 12 << int(QLineEdit::Normal);
    QTest::newRow("not an integer") << "maxLength" << "x" << "" << 32767 << int(QLineEdit::Normal);
    QTest::newRow("enumeration") << "echoMode" << "Password" << "" << 32767 << int(QLineEdit::Password);
    QTest::newRow("unknown value name") << "echoMode" << "Hidden" << "" << 32767 << int(QLineEdit::Normal);
    QTest::newRow("no such property") << "Caption" << "abc" << "" << 32767 << int(QLineEdit::Normal);
}

void TestLookup::setPropByName()
{
    QFETCH(QString, prop);
    QFETCH(QString, value);
    QLineEdit e;
    SetPropByName(&e, prop, value);
    QTEST(e.text(), "expectText");
    QTEST(e.maxLength(), "expectMaxLength");
    QTEST(int(e.echoMode()), "expectEcho");
    SetPropByName(nullptr, prop, value);  // a missing control does nothing
}

void TestLookup::renderWindow()
{
    QString path;
    WhenModal<TZkDbLookupForm> watch([&](TZkDbLookupForm* w) {
        w->EdtSearch()->insert("Phòng");
        // Lets the delayed search finish so that the picture shows the filtered rows.
        QTest::qWait(200);
        path = testsupport::saveScreen(w, "lookup_window");
    });
    lu->FormCapTion = "Chọn phòng ban";
    lu->lblSearchCation = "phòng ban";
    lu->DataReadOnly = false;
    lu->LookupType = 11;
    lu->Execute();
    // The path is set only inside the handler, so an empty one means that the window never
    // appeared or no picture was saved.
    QVERIFY(!path.isEmpty());
}

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because a Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"

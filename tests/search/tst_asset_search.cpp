// The asset search: the statement of each kind against a small fixture through the query
// service, the date checks, and the dialogs as the menu opens them.
#include "search/AssetSearch.h"
#include "search/KqTimForm.h"
#include "search/SearchOpeners.h"
#include "search/TIM_KHAC.h"
#include "search/TIM_NHA.h"
#include "search/TIM_OTO.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "framework/lists/DBGridEh.h"
#include "framework/lookup/ZkLookupForm.h"

#include "tests/support/WhenModal.h"
#include "tests/support/RegisterSession.h"
#include "tests/search/SearchFixture.h"
#include "tests/support/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace testsupport;
using AssetSearch::Compare;
using AssetSearch::Criteria;
using AssetSearch::Kind;

// Lets QTest keep these types in its data table: addColumn and QFETCH pass values through
// QVariant, which must know the type.
Q_DECLARE_METATYPE(AssetSearch::Criteria)
Q_DECLARE_METATYPE(AssetSearch::Kind)

namespace {

// The starting point for the data rows: unit and year are set, the other criteria keep the
// defaults of Criteria. The year also gives the cut-off of 31/12/2026 that the expected lists
// count on.
Criteria base()
{
    Criteria c;
    c.unit = QStringLiteral("DV01");
    c.year = 2026;
    return c;
}

// Each call takes a fresh copy of base() and lets `change` alter it, so a row states just what
// differs and no row can affect another.
template <class F>
Criteria with(F change)
{
    Criteria c = base();
    change(c);
    return c;
}

/// Index of a change kind in the dialog's boxes.
int rangeOf(int kind)
{
    // The result is a position from 0 to 4, not the kind number, and it indexes Criteria::changes,
    // whose order is that of changeBoxes().
    for (int i = 0; i < 5; ++i)
        if (AssetSearch::changeBoxes()[std::size_t(i)].kind == kind)
            return i;
    // Callers cast the result to std::size_t and index with it at once, so pass only kinds that
    // changeBoxes() holds.
    return -1;
}

}  // namespace

// Shares one logged-on session between the tests. The statement and date tests call AssetSearch
// directly; the others open a dialog through the registry and act on it while it is modal.
class TestAssetSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The fixture's text is appended to the register seed, so its statements come after those
        // that set up the register.
        s = std::make_unique<CoreSession>(QStringLiteral("search_asset_search"),
                                          QString::fromUtf8(RegisterSeed) + QString::fromUtf8(SearchFixture));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        // The same year as in base(), so that the dialogs and the directly built statements can
        // expect the same assets.
        s->dm->M_Nam = 2026;
        registerSearchOpeners(OpenerRegistry::instance());
    }
    void cleanupTestCase()
    {
        // The registry is a shared instance that outlives this session, so the search openers are
        // taken out before the session goes.
        for (const char* key : {OpenerKey::VehicleSearch, OpenerKey::OtherSearch, OpenerKey::HouseSearch})
            OpenerRegistry::instance().remove(QLatin1String(key));
        s.reset();
    }
    // QTest calls this before each test function and each data row, so the messages compared
    // through s->shown() belong to the current test.
    void init() { s->presenter.clear(); }

    void statementFinds_data();
    void statementFinds();
    void changeListsAreReadOnce();
    void dateChecks_data();
    void dateChecks();
    void vehicleDialogFromTheMenu();
    void dateRefusalsKeepTheFocusAndRunNothing();
    void noResultTexts();
    void secondSearchReplacesTheFirst();

private:
    // Runs the built statement and returns the codes in the order the rows arrive, so a comparison
    // with an expected list checks the sorting as well as the selection.
    QStringList codesOf(Kind kind, const Criteria& c)
    {
        const SqlStatement st = AssetSearch::build(kind, c);
        ClientQuery q;
        s->dm->Attach(q);
        q.setSql(st.sql);
        st.bind(q.params());
        q.open();
        QStringList codes;
        for (q.first(); !q.eof(); q.next())
            codes << q.fieldByName(QStringLiteral("ma_tai_san")).asString();
        return codes;
    }
    /// Opens the search of `key` from the menu and runs `act` while it is shown.
    template <class Dialog>
    void withDialog(const char* key, const QString& caption, int kind, const std::function<void(Dialog*)>& act)
    {
        // The driver must exist before the opener is called: open() comes back after the modal
        // dialog has closed, too late to act on it.
        WhenModal<Dialog> driver([&](Dialog* d) { act(d); });
        OpenerArgs args;
        args.kind = kind;
        QVERIFY(OpenerRegistry::instance().open(QLatin1String(key), caption, args));
        // `act` holds the caller's checks. Were the dialog never shown, none of them would run,
        // and this count is what would make the test fail.
        QCOMPARE(driver.seen(), 1);
    }

    std::unique_ptr<CoreSession> s;
};

// Each row gives a kind, the criteria and the codes expected, in order. Many rows differ from the
// "no criterion" row of their kind in one field, so that row is the one to compare with.
void TestAssetSearch::statementFinds_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<QStringList>("found");
    using L = QStringList;
    // Returns a change for with() that ticks the box of one kind and sets its range. With byDate
    // false the two dates are left blank, as they play no part.
    const auto change = [](int kind, bool byDate, QDate from, QDate to) {
        return [=](Criteria& c) { c.changes[std::size_t(rangeOf(kind))] = {true, byDate, from, to}; };
    };
    const Kind V = Kind::Vehicle;
    // OTO2 comes last in spite of its code because class sorts first: OTO1 and OTO3 share a class
    // and OTO2 has another, as the class names in secondSearchReplacesTheFirst show.
    QTest::newRow("no criterion: up to 31/12, by class, date, code") << V << base() << L{"OTO1", "OTO3", "OTO2"};
    QTest::newRow("motorbikes") << V << with([](Criteria& c) { c.oTo = 0; }) << L{"MOTO1"};
    QTest::newRow("code contains") << V << with([](Criteria& c) { c.maTs = "2"; }) << L{"OTO2"};
    QTest::newRow("an apostrophe is plain text") << V << with([](Criteria& c) { c.tenTs = "O'BRIEN"; }) << L{"OTO2"};
    QTest::newRow("a typed % is a wildcard") << V << with([](Criteria& c) { c.tenTs = "XE%CON"; }) << L{"OTO1"};
    // The underscore stands for one character, here the space: secondSearchReplacesTheFirst finds
    // the same asset by "XE CON".
    QTest::newRow("a typed _ is a wildcard") << V << with([](Criteria& c) { c.tenTs = "XE_CON"; }) << L{"OTO1"};
    QTest::newRow("group 03 with its sub-groups") << V << with([](Criteria& c) { c.phanLoai = 0; c.maLts = "03"; })
                                                  << L{"OTO1", "OTO2"};
    QTest::newRow("class") << V << with([](Criteria& c) { c.phanLoai = 2; }) << L{"OTO2"};
    QTest::newRow("plate as typed") << V << with([](Criteria& c) { c.bienKiemSoat = "30b"; }) << L{"OTO2"};
    // Together with the row above this shows that neither the typed text nor the stored plate
    // changes case: "30b" finds OTO2, "30B" nothing.
    QTest::newRow("plate is case-sensitive") << V << with([](Criteria& c) { c.bienKiemSoat = "30B"; }) << L{};
    QTest::newRow("chassis and engine") << V << with([](Criteria& c) { c.soKhung = "K3"; c.soMay = "M3"; }) << L{"OTO3"};
    QTest::newRow("cylinder 1500") << V << with([](Criteria& c) { c.dungTich = 1500; }) << L{"OTO1"};
    // Zero counts as a box left empty, so the result is the full list and not the assets with no
    // seats.
    QTest::newRow("seats 0: no condition") << V << with([](Criteria& c) { c.soChoNgoi = 0; })
                                           << L{"OTO1", "OTO3", "OTO2"};
    QTest::newRow("seats 5") << V << with([](Criteria& c) { c.soChoNgoi = 5; }) << L{"OTO1"};
    // The bound itself is included. OTO1 is found here from 500,000,000 up and in the next row up
    // to 500,000,000, so its cost is exactly that; OTO3 lies below it and OTO2 above.
    QTest::newRow("cost >=") << V << with([](Criteria& c) { c.costMode = Compare::AtLeast; c.cost1 = 500000000; })
                             << L{"OTO1", "OTO2"};
    QTest::newRow("cost between") << V << with([](Criteria& c) {
        c.costMode = Compare::Between;
        c.cost1 = 300000000;
        c.cost2 = 500000000;
    }) << L{"OTO1", "OTO3"};
    // The bounds are not swapped. OTO1 at 500,000,000 lies between the two figures, yet no cost is
    // both at least 800,000,000 and at most 300,000,000.
    QTest::newRow("cost between upside down") << V << with([](Criteria& c) {
        c.costMode = Compare::Between;
        c.cost1 = 800000000;
        c.cost2 = 300000000;
    }) << L{};
    QTest::newRow("period") << V << with([](Criteria& c) {
        c.byDate = true;
        c.from = QDate(2026, 2, 1);
        c.to = QDate(2026, 2, 28);
    }) << L{"OTO1"};
    QTest::newRow("increase, any date") << V << with(change(2, false, {}, {})) << L{"OTO1"};
    // The same kind finds OTO1 without dates, so the empty list here comes from the range alone:
    // the increase is not dated from May to December 2026.
    QTest::newRow("increase, outside its range") << V << with(change(2, true, QDate(2026, 5, 1), QDate(2026, 12, 31)))
                                                 << L{};
    QTest::newRow("decrease in its range") << V << with(change(3, true, QDate(2026, 3, 1), QDate(2026, 3, 31)))
                                           << L{"OTO2"};
    // The first flag is the kind's own tick. While it is false the range is ignored, and the full
    // list comes back although the range covers just two days.
    QTest::newRow("a range box without its kind box") << V << with([](Criteria& c) {
        c.changes[std::size_t(rangeOf(2))] = {false, true, QDate(2026, 5, 1), QDate(2026, 5, 2)};
    }) << L{"OTO1", "OTO3", "OTO2"};
    // Each kind keeps its own dates: kind 4 is held to the single day 1 May 2026, which also shows
    // that both ends are included, while kind 7 has no range.
    QTest::newRow("change of use in its own range") << V << with([&](Criteria& c) {
        change(4, true, QDate(2026, 5, 1), QDate(2026, 5, 1))(c);
        change(7, false, {}, {})(c);
    }) << L{"OTO1"};
    QTest::newRow("managing unit: a transfer before the cut-off") << V << with([](Criteria& c) { c.maPb = "PB02"; })
                                                                  << L{"OTO1"};
    QTest::newRow("managing unit: same date, the higher ID0; a transfer after the cut-off")
        << V << with([](Criteria& c) { c.maPb = "PB01"; }) << L{"OTO3", "OTO2"};
    // Same unit as two rows above, but the unit is now read as of 31/12/2027 instead of
    // 31/12/2026. OTO2, still under PB01 in the row before, has moved to PB02 by then and joins
    // OTO1.
    QTest::newRow("managing unit: the cut-off follows the to-date") << V << with([](Criteria& c) {
        c.maPb = "PB02";
        c.byDate = true;
        c.from = QDate(2026, 1, 1);
        c.to = QDate(2027, 12, 31);
    }) << L{"OTO1", "OTO2"};
    QTest::newRow("using unit") << V << with([](Criteria& c) { c.maDvsd = "SD01"; }) << L{"OTO1"};
    // The quotes are part of the code looked for. Were the text pasted into the statement, the OR
    // would hold for each asset and the list would not be empty.
    QTest::newRow("an unknown code finds nothing") << V << with([](Criteria& c) { c.maPb = "P' OR '1'='1"; }) << L{};
    QTest::newRow("depreciated") << V << with([](Criteria& c) { c.tinhKhauHao = 1; }) << L{"OTO1"};
    // Here 0 is a real choice, unlike 0 seats: the values 1 and 0 split the three cars between
    // them, and the default applies no condition.
    QTest::newRow("not depreciated") << V << with([](Criteria& c) { c.tinhKhauHao = 0; }) << L{"OTO3", "OTO2"};

    const Kind K = Kind::Other;
    QTest::newRow("other: both types up to 31/12") << K << base() << L{"KHAC1", "KHAC2"};
    QTest::newRow("other: gun number contains") << K << with([](Criteria& c) { c.soSung = "AB12"; }) << L{"KHAC1"};
    QTest::newRow("other: serial") << K << with([](Criteria& c) { c.soSeri = "S2"; }) << L{"KHAC2"};

    const Kind N = Kind::House;
    QTest::newRow("house: no criterion") << N << base() << L{"NHA1", "NHA2"};
    QTest::newRow("house: grade") << N << with([](Criteria& c) { c.capHang = "III"; }) << L{"NHA2"};
    // fromScaled takes ten-thousandths: 1205000 / 10000 = 120,5. fromUnits below takes whole
    // units.
    QTest::newRow("house: area = 120,5") << N << with([](Criteria& c) {
        c.areaMode = Compare::Equal;
        c.area1 = orv::data::Currency::fromScaled(1205000);
    }) << L{"NHA1"};
    QTest::newRow("house: area >= 100") << N << with([](Criteria& c) {
        c.areaMode = Compare::AtLeast;
        c.area1 = orv::data::Currency::fromUnits(100);
    }) << L{"NHA1"};
    // As with the cost, bounds in the wrong order are kept and match nothing, although NHA1 has an
    // area of exactly 120,5.
    QTest::newRow("house: area 120,5 to 80") << N << with([](Criteria& c) {
        c.areaMode = Compare::Between;
        c.area1 = orv::data::Currency::fromScaled(1205000);
        c.area2 = orv::data::Currency::fromUnits(80);
    }) << L{};
    // A house search may leave either date blank, where dateChecks_data expects a refusal for the
    // other kinds. This row and the next share 1 February 2026 as their bound, so NHA1 is dated
    // before it and NHA2 after.
    QTest::newRow("house: blank from-date, open below") << N << with([](Criteria& c) {
        c.byDate = true;
        c.to = QDate(2026, 2, 1);
    }) << L{"NHA1"};
    QTest::newRow("house: blank to-date, the year end") << N << with([](Criteria& c) {
        c.byDate = true;
        c.from = QDate(2026, 2, 1);
    }) << L{"NHA2"};
}

void TestAssetSearch::statementFinds()
{
    QFETCH(Kind, kind);
    QFETCH(Criteria, criteria);
    QFETCH(QStringList, found);
    QCOMPARE(codesOf(kind, criteria), found);
}

// A text box with a change kind makes the planner expect one asset (it has no statistics for
// LIKE under the unit rules); a left join to the latest-change lists then becomes a nested
// loop that reads a list again for every asset. The full join leaves it only a hash or merge.
void TestAssetSearch::changeListsAreReadOnce()
{
    for (const Kind kind : {Kind::Vehicle, Kind::Other, Kind::House}) {
        // Sets just the combination described above: one text box, which brings in LIKE, and one
        // ticked change kind without dates.
        const SqlStatement st = AssetSearch::build(kind, with([](Criteria& c) {
            c.tenTs = QStringLiteral("X");
            c.changes[std::size_t(rangeOf(2))] = {true, false, {}, {}};
        }));
        ClientQuery q;
        s->dm->Attach(q);
        // EXPLAIN returns the plan as text rows without running the search. The parameters are
        // still bound, as the statement keeps its placeholders.
        q.setSql(QStringLiteral("EXPLAIN ") + st.sql);
        st.bind(q.params());
        q.open();
        QString plan;
        for (q.first(); !q.eof(); q.next())
            plan += q.field(0)->asString() + QLatin1Char('\n');
        // Matches "Hash Full Join" as well as "Merge Full Join", so the planner may choose either;
        // two are expected, one for each list.
        QCOMPARE(plan.count(QStringLiteral(" Full Join")), 2);
        // A planner may reduce a full join to a left join when a condition rejects the rows
        // without a partner. A new condition in the statement can cause that, and the plan is
        // printed to show where.
        QVERIFY2(!plan.contains(QStringLiteral("Left Join")), qPrintable(plan));
    }
}

// An empty message means the dates pass. `range` is -1 for the main period or else an index into
// Criteria::changes, and `toBox` tells which of the two date boxes is at fault. In passing rows
// these two are fillers that dateChecks does not compare.
void TestAssetSearch::dateChecks_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("toBox");
    const QDate a(2026, 3, 1), b(2026, 4, 1);
    const auto period = [](QDate from, QDate to) {
        return with([=](Criteria& c) {
            c.byDate = true;
            c.from = from;
            c.to = to;
        });
    };
    const auto kindRange = [](int kind, bool wanted, QDate from, QDate to) {
        return with([=](Criteria& c) { c.changes[std::size_t(rangeOf(kind))] = {wanted, true, from, to}; });
    };
    // The trailing space belongs to the message, which is compared exactly.
    QTest::newRow("blank from-date") << Kind::Vehicle << period({}, b) << "Chưa vào từ ngày " << -1 << false;
    QTest::newRow("blank to-date") << Kind::Other << period(a, {}) << "Chưa vào đến ngày " << -1 << true;
    // When both dates are present but in the wrong order, the refusal points to the from-date.
    QTest::newRow("upside down") << Kind::Vehicle << period(b, a) << "Từ ngày không được lớn hơn đến ngày" << -1
                                 << false;
    QTest::newRow("equal dates pass") << Kind::Vehicle << period(a, a) << QString() << 0 << false;
    QTest::newRow("house: blank dates pass") << Kind::House << period({}, {}) << QString() << 0 << false;
    // Only blanks are allowed for houses; the order of two given dates is still checked.
    QTest::newRow("house: upside down") << Kind::House << period(b, a) << "Từ ngày không được lớn hơn đến ngày" << -1
                                        << false;
    // The refusal carries the position of the kind, hence rangeOf(4) and not 4.
    QTest::newRow("a kind's blank to-date") << Kind::Vehicle << kindRange(4, true, a, {}) << "Chưa vào đến ngày "
                                            << rangeOf(4) << true;
    // The range runs from April back to March and would be refused if its kind were ticked. The
    // statement ignores such a range too.
    QTest::newRow("a range without its kind is not checked") << Kind::Vehicle << kindRange(3, false, b, a) << QString()
                                                             << 0 << false;
}

void TestAssetSearch::dateChecks()
{
    QFETCH(Kind, kind);
    QFETCH(Criteria, criteria);
    QFETCH(QString, message);
    QFETCH(int, range);
    QFETCH(bool, toBox);
    const auto refusal = AssetSearch::checkDates(kind, criteria);
    // No refusal is compared as an empty text, so one column serves both the passing and the
    // refused rows.
    QCOMPARE(refusal ? refusal->message : QString(), message);
    if (refusal) {
        QCOMPARE(refusal->range, range);
        QCOMPARE(refusal->toBox, toBox);
    }
}

void TestAssetSearch::vehicleDialogFromTheMenu()
{
    // The opener key is shared with the car search; the kind 0 passed here selects motorbikes,
    // while the tests for cars pass 1.
    withDialog<TTim_OtoForm>(OpenerKey::VehicleSearch, QStringLiteral("Tìm tài sản là mô tô, xe máy"), 0,
                             [&](TTim_OtoForm* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Tìm tài sản là mô tô, xe máy"));
        QCOMPARE(d->Lo_tO, 0);
        // The expected counts are read from the table itself, so the seed may gain groups without
        // this test having to change.
        const auto count = [&](const char* where) {
            return s->db->scalar(QStringLiteral("SELECT count(*) FROM dmlts WHERE ") + QLatin1String(where)).toInt();
        };
        QCOMPARE(d->qdDMLTS.recordCount(), count("chitiet = 'C' AND loai_ts = 4"));   // the motorbikes' detail groups
        QVERIFY(!d->txtMa_LTS()->isEnabled());
        saveScreen(d, QStringLiteral("TTim_OtoForm"));

        // A class opens the group box on every group of that class and kind, parents included.
        QTest::mouseClick(box<QRadioButton>(d, "opPhan_loai1"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(d->lPhan_Loai, 1);
        QVERIFY(d->txtMa_LTS()->isEnabled());
        QCOMPARE(d->qdDMLTS.recordCount(), count("phan_loai = 1 AND loai_ts = 4"));
        // Clicks go near the left edge because a radio button or check box reacts on its mark and
        // caption only; the default point, the centre, can miss both in a wide widget.
        QTest::mouseClick(box<QRadioButton>(d, "opPhan_loai0"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!d->txtMa_LTS()->isEnabled());

        // F5 opens the department list on the typed text; a cancel keeps text and focus.
        int lists = 0;
        // Counts how often the list opens and cancels it each time, so the steps below can tell a
        // lookup that showed the list from one that did not.
        WhenModal<TZkDbLookupForm> list([&](TZkDbLookupForm* f) {
            ++lists;
            QCOMPARE(f->windowTitle(), QStringLiteral("Chọn đơn vị quản lý"));
            f->reject();
        });
        typeInto(d->txtMa_Pb(), QStringLiteral("pb"));
        QCOMPARE(d->txtMa_Pb()->text(), QStringLiteral("PB"));   // capitals as typed
        press(Qt::Key_F5);
        // QTRY keeps events running until the count is reached, so the list may open after the key
        // press has returned.
        QTRY_COMPARE(lists, 1);
        QCOMPARE(d->txtMa_Pb()->text(), QStringLiteral("PB"));
        // Asks the dialog for its own focus widget, which Qt remembers even while the window is
        // not the active one. QApplication::focusWidget() would need an active window, and that is
        // restored only on the next line.
        QTRY_COMPARE(d->focusWidget(), static_cast<QWidget*>(d->txtMa_Pb()));
        QApplication::setActiveWindow(d);   // the offscreen platform gives it back to no window
        // A known code is taken at once with its name.
        typeInto(d->txtMa_Pb(), QStringLiteral("PB02"));
        // Leaving the box is what looks the code up. The count of lists stays at 1 below, so a
        // known code fills in the name without opening the list again.
        press(Qt::Key_Tab);
        QCOMPARE(edit(d, "txtTen_Pb")->text(), QStringLiteral("Phòng kế toán"));
        QCOMPARE(lists, 1);
    });
}

// Gives three refusals in a row within one dialog and checks after each which message came; the
// focus and the unopened query are checked where they matter.
void TestAssetSearch::dateRefusalsKeepTheFocusAndRunNothing()
{
    withDialog<TTim_KhacForm>(OpenerKey::OtherSearch, QStringLiteral("Tìm tài sản khác"), -1, [&](TTim_KhacForm* d) {
        QTest::mouseClick(box<QCheckBox>(d, "chkTim_Ngay"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(edit(d, "txtNgay1")->isEnabled());
        // Only the to-date is filled, so the blank from-date is what gets refused.
        typeInto(edit(d, "txtNgay2"), QStringLiteral("31/12/2026"));
        d->btChapNhan()->click();
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa vào từ ngày ")});
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(d, "txtNgay1")));
        // An inactive result query shows that the refusal came before the statement was opened,
        // not that the search found nothing.
        QVERIFY(!d->qdTS.isActive());

        // 01/02/2027 lies after the 31/12/2026 still in the other box, so the same period is now
        // refused for its order.
        typeInto(edit(d, "txtNgay1"), QStringLiteral("01/02/2027"));
        d->btChapNhan()->click();
        // Messages pile up within a test, so from the second refusal on the last one is compared.
        QCOMPARE(s->shown().last(), QStringLiteral("Từ ngày không được lớn hơn đến ngày"));
        QVERIFY(!d->qdTS.isActive());

        // A change kind's range: the to-box when it is the blank one.
        QTest::mouseClick(box<QCheckBox>(d, "chkTim_Ngay"), Qt::LeftButton, {}, QPoint(5, 5));
        // With the period switched off again, its dates in the wrong order take no part, and the
        // range of this change kind is the one refused.
        QTest::mouseClick(box<QCheckBox>(d, "chkTDHT"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(box<QCheckBox>(d, "chkTim_NgayTDHT")->isEnabled());
        QTest::mouseClick(box<QCheckBox>(d, "chkTim_NgayTDHT"), Qt::LeftButton, {}, QPoint(5, 5));
        typeInto(edit(d, "txtNgay_TDHT1"), QStringLiteral("01/01/2026"));
        d->btChapNhan()->click();
        QCOMPARE(s->shown().last(), QStringLiteral("Chưa vào đến ngày "));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit(d, "txtNgay_TDHT2")));
    });
}

void TestAssetSearch::noResultTexts()
{
    withDialog<TTim_OtoForm>(OpenerKey::VehicleSearch, QStringLiteral("Tìm tài sản là ô tô"), 1, [&](TTim_OtoForm* d) {
        typeInto(edit(d, "txtTen_ts"), QStringLiteral("KHÔNG CÓ"));
        d->btChapNhan()->click();
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Khống có tài sản thỏa mãn điều kiện tìm")});
        // Active but empty: the search did run and found nothing, in contrast to the date
        // refusals, where the query stays closed.
        QVERIFY(d->qdTS.isActive() && d->qdTS.isEmpty());
    });
    // init() runs between tests, not between two dialogs of one test. Without this the exact list
    // below would still hold the first message.
    s->presenter.clear();
    withDialog<TTim_NhaForm>(OpenerKey::HouseSearch, QStringLiteral("Tìm tài sản là nhà"), -1, [&](TTim_NhaForm* d) {
        auto* area = box<QComboBox>(d, "cboLocDT");
        area->setFocus();
        // The index is the enum value itself, so the entries of the box must stay in the order of
        // Compare.
        area->setCurrentIndex(int(Compare::Between));
        press(Qt::Key_Tab);
        QVERIFY(edit(d, "txtDT1")->isEnabled() && edit(d, "txtDT2")->isEnabled());
        typeInto(edit(d, "txtDT1"), QStringLiteral("120,5"));
        typeInto(edit(d, "txtDT2"), QStringLiteral("80"));
        d->btChapNhan()->click();
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Không có tài sản thỏa mãn điều kiện tìm")});
        // The result is empty whatever the first figure is, because of the second. Reading the
        // bound parameter proves that "120,5" with its decimal comma was taken as 120.5.
        QCOMPARE(d->qdTS.params().param(QStringLiteral("pdt1")).value().value<orv::data::Currency>(),
                 orv::data::Currency::fromScaled(1205000));
    });
}

// Searches twice from one open dialog and checks that the second result window starts afresh: new
// rows, cursor on the first asset and an empty search panel.
void TestAssetSearch::secondSearchReplacesTheFirst()
{
    withDialog<TTim_OtoForm>(OpenerKey::VehicleSearch, QStringLiteral("Tìm tài sản là ô tô"), 1, [&](TTim_OtoForm* d) {
        QStringList seen;
        int changesShown = -1;
        QString searchShown;
        QStringList classes;
        // The first results are left as a user may leave them: the cursor on the last
        // asset (two changes), a search panel text that hides every row.
        WhenModal<TKqTimOtoForm> results([&](TKqTimOtoForm* r) {
            QCOMPARE(r->windowTitle(), QStringLiteral("Kết quả tìm tài sản ô tô"));
            for (int row = 0; row < r->grTS()->dataset()->rowCount(); ++row)
                seen << r->grTS()->dataset()->valueAt(row, QStringLiteral("ma_tai_san")).toString();
            // Ends the codes of one showing. After the first there are three codes and the mark,
            // four entries, which is how the handler tells the first showing from the second, when
            // the list has grown to six.
            seen << QStringLiteral("|");
            if (seen.size() == 4)
                for (int row = 0; row < 3; ++row)
                    classes << r->grTS()->dataset()->valueAt(row, QStringLiteral("ten_phan_loai")).toString();
            // Read before the cursor is moved, so this is the number of changes shown for the
            // asset the window opens on.
            changesShown = r->grBD()->model()->rowCount();
            searchShown = r->grTS()->searchEdit()->text();
            if (seen.size() == 4) {
                r->grTS()->dataset()->last();
                QCOMPARE(r->grBD()->model()->rowCount(), 2);   // the changes of OTO2
                r->grTS()->setSearchText(QStringLiteral("ZZZ"));
                QCOMPARE(r->grTS()->model()->rowCount(), 0);
            } else {
                saveScreen(r, QStringLiteral("TKqTimOtoForm"));
            }
        });
        d->btChapNhan()->click();
        QCOMPARE(results.seen(), 1);
        QCOMPARE(changesShown, 3);   // the changes of OTO1, the first asset
        QCOMPARE(classes, (QStringList{"Tài sản đặc biệt", "Tài sản đặc biệt", "Tài sản chuyên dùng"}));
        // The same driver has to serve the second result window, and its count goes on from 1 to
        // 2.
        results.rearm();
        typeInto(edit(d, "txtTen_ts"), QStringLiteral("XE CON"));
        d->btChapNhan()->click();
        QCOMPARE(results.seen(), 2);
        QCOMPARE(seen, (QStringList{"OTO1", "OTO3", "OTO2", "|", "OTO1", "|"}));
        // Three again means the lower grid follows OTO1. Had the cursor position or the rows of
        // the first search been kept, it would show the two changes of OTO2.
        QCOMPARE(changesShown, 3);
        QCOMPARE(searchShown, QString());
        QCOMPARE(s->shown(), QStringList());
    });
}

// The tests need widgets, so this main creates a QApplication. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAssetSearch)
#include "tst_asset_search.moc"

// The screen checks on small windows that each show one fault, and on one that shows none.

#include "tests/screens/ScreenChecks.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using screens::Offence;

// Lets QTest keep the building function in a data column and hand it back through QFETCH. The
// Build alias below names the same type, so this declaration covers it.
Q_DECLARE_METATYPE(std::function<void(QDialog*)>)

class TestScreenChecks : public QObject {
    Q_OBJECT
private slots:
    void faults_data();
    void faults();
    void wholeFormHasNone();
    void columnNames_data();
    void columnNames();
};

using Build = std::function<void(QDialog*)>;

// Each row holds a function that puts the fault on an empty dialog, the name the reported widget
// path must end with, and a piece of the expected message. The widgets are children of the dialog
// and are deleted with it.
void TestScreenChecks::faults_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("what");
    QTest::newRow("caption wider than its button") << Build([](QDialog* w) {
        auto* b = new QPushButton(QStringLiteral("Danh sách"), w);
        b->setObjectName("btList");
        b->setGeometry(10, 10, 30, 30);
    }) << "btList" << "needs";
    QTest::newRow("label cut") << Build([](QDialog* w) {
        auto* l = new QLabel(QStringLiteral("Liên doanh, liên kết"), w);
        l->setObjectName("lbLDLK");
        l->setGeometry(10, 10, 40, 20);
    }) << "lbLDLK" << "needs";
    QTest::newRow("box lower than a line") << Build([](QDialog* w) {
        auto* e = new QLineEdit(w);
        e->setObjectName("txtKD");
        e->setGeometry(10, 10, 100, 9);
    }) << "txtKD" << "px high";
    QTest::newRow("siblings overlap") << Build([](QDialog* w) {
        (new QLineEdit(w))->setGeometry(10, 10, 100, 22);
        auto* e = new QLineEdit(w);
        e->setObjectName("txtSecond");
        // The first box covers the pixel rows 10 to 31 and this one 30 to 51, so they share two
        // rows. The later child is the one reported.
        e->setGeometry(10, 30, 100, 22);
    }) << "txtSecond" << "overlaps";
    QTest::newRow("beyond the window") << Build([](QDialog* w) {
        auto* e = new QLineEdit(w);
        e->setObjectName("txtFar");
        // From x = 250 the box reaches 349, beyond the 300 px that faults gives the window.
        e->setGeometry(250, 10, 100, 22);
    }) << "txtFar" << "beyond the window";
    // The builder overrides the size set before it. The widget name is empty because this offence
    // belongs to the window itself.
    QTest::newRow("window larger than the screen allows") << Build([](QDialog* w) { w->resize(1100, 800); })
                                                          << "" << "larger than 1024";
    QTest::newRow("label touches its box") << Build([](QDialog* w) {
        auto* l = new QLabel(QStringLiteral("Khác"), w);
        l->setObjectName("lbKhac");
        // The label is exactly as wide as its hint and the box starts at its right edge, which
        // leaves less than kLabelGap between the text and the box.
        l->setGeometry(10, 10, l->sizeHint().width(), 22);
        (new QLineEdit(w))->setGeometry(10 + l->sizeHint().width(), 10, 100, 22);
    }) << "lbKhac" << "px from";
    QTest::newRow("label a line above its box") << Build([](QDialog* w) {
        auto* l = new QLabel(QStringLiteral("Tổng số"), w);
        l->setObjectName("lbNguon0");
        // The label spans y 0 to 19 and the box 14 to 35. They overlap enough to count as one
        // line, while their middles, near 9 and at 24, are about 15 px apart.
        l->setGeometry(10, 0, 60, 20);
        (new QLineEdit(w))->setGeometry(80, 14, 100, 22);
    }) << "lbNguon0" << "px above";
    QTest::newRow("new value off its old row") << Build([](QDialog* w) {
        auto* old = new QLineEdit(w);
        old->setObjectName("txtOld_NGUYEN_GIA_KHAC");
        old->setGeometry(10, 10, 80, 22);
        auto* now = new QLineEdit(w);
        now->setObjectName("txtNGUYEN_GIA_KHAC");
        // Twenty pixels lower than the old value's box, where kRowSlack allows 2.
        now->setGeometry(100, 30, 80, 22);
    }) << "txtNGUYEN_GIA_KHAC" << "below txtOld_NGUYEN_GIA_KHAC";
    QTest::newRow("column under its database name") << Build([](QDialog* w) {
        auto* model = new QStandardItemModel(1, 2, w);
        // The first caption has a space and Vietnamese letters and so passes as a caption. The
        // second is plain ASCII with an underscore and must be reported.
        model->setHorizontalHeaderLabels({QStringLiteral("Mã phòng ban"), QStringLiteral("ma_dv2")});
        auto* grid = new QTableView(w);
        grid->setObjectName("GrdLookup");
        grid->setModel(model);
        grid->setGeometry(0, 0, 300, 150);
        grid->setColumnWidth(0, 120);
    }) << "GrdLookup" << "database name \"ma_dv2\"";
    QTest::newRow("column caption cut") << Build([](QDialog* w) {
        auto* model = new QStandardItemModel(1, 1, w);
        model->setHorizontalHeaderLabels({QStringLiteral("Giá trị còn lại")});
        auto* grid = new QTableView(w);
        grid->setObjectName("Grd");
        grid->setModel(model);
        grid->setGeometry(0, 0, 300, 150);
        grid->setColumnWidth(0, 30);
    }) << "Grd" << "header \"Giá trị còn lại\" needs";
}

// Passes when at least one offence fits the row. Others are tolerated, since a tiny fixture may
// break a second rule as well.
void TestScreenChecks::faults()
{
    QFETCH(Build, build);
    QFETCH(QString, widget);
    QFETCH(QString, what);
    QDialog window;
    window.setObjectName("TFixtureForm");
    // The size is set before the builder runs, so a row can replace it.
    window.resize(300, 200);
    build(&window);
    window.show();
    // The checks skip widgets that are not visible, so the window must be on screen before they
    // run.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList found;
    bool hit = false;
    for (const Offence& o : screens::checkWindow(&window)) {
        found << screens::describe(o);
        // An empty widget name accepts any path, so such a row is judged by the message alone.
        hit = hit || ((widget.isEmpty() || o.widget.endsWith(widget)) && o.what.contains(what));
    }
    QVERIFY2(hit, qPrintable(QStringLiteral("found: ") + found.join(QStringLiteral("; "))));
}

// The counterpart to faults: here a single offence fails the test, which guards the checks against
// false alarms on a window arranged by a layout.
void TestScreenChecks::wholeFormHasNone()
{
    QDialog window;
    auto* form = new QFormLayout(&window);
    form->addRow(QStringLiteral("Nguồn khác"), new QLineEdit(&window));
    form->addRow(QStringLiteral("Giá trị còn lại"), new QLineEdit(&window));
    auto* model = new QStandardItemModel(2, 2, &window);
    model->setHorizontalHeaderLabels({QStringLiteral("Mã"), QStringLiteral("Tên đơn vị")});
    auto* grid = new QTableView(&window);
    grid->setModel(model);
    // Fits the columns to their captions and cells; with default widths a caption could be cut.
    grid->resizeColumnsToContents();
    form->addRow(grid);
    form->addRow(new QPushButton(QStringLiteral("&Chấp nhận"), &window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList found;
    for (const Offence& o : screens::checkWindow(&window))
        found << screens::describe(o);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral("; "))));
}

// The rows cover the separate ways to a result: underscore, the "ID" rule, no capital, a digit,
// and then the captions that must not be taken for column names.
void TestScreenChecks::columnNames_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("raw");
    QTest::newRow("unit code") << "ma_dv2" << true;
    QTest::newRow("identifier") << "ID" << true;
    QTest::newRow("lower case") << "gia" << true;
    QTest::newRow("digit") << "GIA0" << true;
    QTest::newRow("abbreviation") << "STT" << false;
    QTest::newRow("Vietnamese") << "Mã CCDC" << false;
    QTest::newRow("one word") << "Tên" << false;
}

void TestScreenChecks::columnNames()
{
    QFETCH(QString, caption);
    QFETCH(bool, raw);
    QCOMPARE(screens::looksLikeColumnName(caption), raw);
}

QTEST_MAIN(TestScreenChecks)
#include "tst_screen_checks.moc"

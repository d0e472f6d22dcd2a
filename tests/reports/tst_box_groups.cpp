// The box groups the report forms own, in a window of their own and driven by keys as a user
// drives them: the amount boxes (the mode picked by its first letter, the amounts typed, the
// condition and index they give, no message for any entry) and the period boxes (the message
// of each wrong date, the cursor put back).
#include "framework/forms/SearchBoxes.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "reports/AmountBoxes.h"
#include "reports/PeriodBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

/// A window with the boxes in tab order and a last box the cursor may go to.
struct Host {
    QDialog window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    template <class Box> Box* add()
    {
        auto* box = new Box(&window);
        layout->addWidget(box);
        return box;
    }
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }
};

/// Types `keys` where the cursor is, then leaves the box with Tab.
void typeAndLeave(const QString& keys)
{
    QWidget* box = QApplication::focusWidget();
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace

class TestBoxGroups : public QObject {
    Q_OBJECT
    ScriptedDialogPresenter presenter;
    std::unique_ptr<ScopedDialogPresenter> scope;

private slots:
    void initTestCase() { scope = std::make_unique<ScopedDialogPresenter>(&presenter); }
    void cleanupTestCase() { scope.reset(); }
    void init() { presenter.clear(); }

    void amountBoxesGiveTheirCondition_data()
    {
        QTest::addColumn<QString>("modeKey");   // typed into the mode box
        QTest::addColumn<QString>("typed1");    // typed into the first amount, when enabled
        QTest::addColumn<QString>("typed2");    // into the second, when enabled
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("mode");          // AmountCondition::Mode
        QTest::addColumn<qint64>("amount1");
        QTest::addColumn<qint64>("amount2");
        QTest::addColumn<bool>("second");       // the second amount enabled
        QTest::addColumn<QString>("description");
        QTest::newRow(">=: the first amount only")
            << ">" << "25000000" << "" << 1 << int(AmountCondition::AtLeast) << qint64(25000000) << qint64(0) << false
            << "Nguyên giá: từ 25.000.000 đồng trở lên";
        QTest::newRow("between: both, fractions cut off")
            << "T" << "10.000.000" << "2500000,75" << 3 << int(AmountCondition::Between) << qint64(10000000)
            << qint64(2500000) << true << "Nguyên giá: từ 10.000.000 đến 2.500.000 đồng";
        QTest::newRow("=: no amount typed reads 0") << "=" << "" << "" << 0 << int(AmountCondition::Equal) << qint64(0)
                                                    << qint64(0) << false << "Nguyên giá: bằng 0";
        QTest::newRow("<=: text that is no amount reads 0, no message")
            << "<" << "abc" << "" << 2 << int(AmountCondition::AtMost) << qint64(0) << qint64(0) << false
            << "Nguyên giá: từ 0 đồng trở xuống";
        QTest::newRow("<=: a negative amount cut toward zero")
            << "<" << "-1.500,9" << "" << 2 << int(AmountCondition::AtMost) << qint64(-1500) << qint64(0) << false
            << QString();
        QTest::newRow("Bỏ qua: no condition, the cursor moves on")
            << "B" << "" << "" << 4 << int(AmountCondition::Ignore) << qint64(0) << qint64(0) << false << "";
    }
    void amountBoxesGiveTheirCondition()
    {
        QFETCH(QString, modeKey);
        QFETCH(QString, typed1);
        QFETCH(QString, typed2);
        QFETCH(int, index);
        QFETCH(int, mode);
        QFETCH(qint64, amount1);
        QFETCH(qint64, amount2);
        QFETCH(bool, second);
        QFETCH(QString, description);

        Host host;
        auto* modes = host.add<QComboBox>();
        SearchBoxes::fillAmountModes(modes);
        auto* box1 = host.add<QLineEdit>();
        auto* box2 = host.add<QLineEdit>();
        auto* next = host.add<QLineEdit>();
        // As the forms' boxes start: no mode, both amounts off.
        box1->setEnabled(false);
        box2->setEnabled(false);
        AmountBoxes amounts(modes, box1, box2, next, &host.window);
        QVERIFY(host.show());

        modes->setFocus();
        typeAndLeave(modeKey);
        const bool first = mode != AmountCondition::Ignore;
        QCOMPARE(box1->isEnabled(), first);
        QCOMPARE(box2->isEnabled(), second);
        QTRY_COMPARE(QApplication::focusWidget(), first ? static_cast<QWidget*>(box1) : next);
        if (first)
            typeAndLeave(typed1);
        if (second) {
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box2));
            typeAndLeave(typed2);
        }

        QCOMPARE(amounts.index(), index);
        QCOMPARE(amounts.amount1(), amount1);
        QCOMPARE(amounts.amount2(), amount2);
        const AmountCondition c = amounts.condition();
        QCOMPARE(int(c.mode), mode);
        QCOMPARE(c.amount1.scaled(), amount1 * orv::data::Currency::Scale);
        QVERIFY(c.wholeNumbers);
        if (!description.isNull())
            QCOMPARE(c.description(QStringLiteral("Nguyên giá: ")), description);
        // No entry of these boxes shows a message.
        QCOMPARE(presenter.messages.size(), 0);
    }

    void periodBoxesRefuseAWrongDate_data()
    {
        QTest::addColumn<bool>("from");       // the box typed into
        QTest::addColumn<QString>("typed");   // digits; the slashes fill themselves in
        QTest::addColumn<QString>("message"); // empty: none, the cursor moves on
        QTest::addColumn<QDate>("reads");
        QTest::newRow("from, another year") << true << "31122027" << "Từ ngày không hợp lệ\r ngày  phải trong năm 2026"
                                            << QDate(2027, 12, 31);
        QTest::newRow("to, another year") << false << "01012025" << "Đến ngày không hợp lệ\r ngày  phải trong năm 2026"
                                          << QDate(2025, 1, 1);
        QTest::newRow("from, no such day") << true << "30022026" << "Từ ngày không hợp lệ\r ngày  phải trong năm 2026"
                                           << QDate();
        QTest::newRow("from, blank") << true << "" << "Chưa vào từ ngày" << QDate();
        QTest::newRow("to, blank") << false << "" << "Chưa vào đến ngày" << QDate();
        QTest::newRow("from, in the year") << true << "15062026" << "" << QDate(2026, 6, 15);
    }
    void periodBoxesRefuseAWrongDate()
    {
        QFETCH(bool, from);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QDate, reads);

        Host host;
        auto* fromBox = host.add<QLineEdit>();
        auto* toBox = host.add<QLineEdit>();
        auto* next = host.add<QLineEdit>();
        PeriodBoxes period(fromBox, toBox, &host.window);
        period.setYear(2026);
        QCOMPARE(fromBox->text(), QStringLiteral("01/01/2026"));
        QCOMPARE(toBox->text(), QStringLiteral("31/12/2026"));
        QVERIFY(host.show());

        QLineEdit* box = from ? fromBox : toBox;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        typeAndLeave(typed);
        QCOMPARE(from ? period.from() : period.to(), reads);
        if (message.isEmpty()) {
            QCOMPARE(presenter.messages.size(), 0);
            QTRY_COMPARE(QApplication::focusWidget(), from ? static_cast<QWidget*>(toBox) : next);
            return;
        }
        QCOMPARE(presenter.messages.size(), 1);
        QCOMPARE(presenter.last().text, message);
        QCOMPARE(presenter.last().caption, QStringLiteral("Chú ý"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    }
};

QTEST_MAIN(TestBoxGroups)
#include "tst_box_groups.moc"

// The subordinate-unit chooser and the unit box of the consolidated reports, driven by keys
// against a logged-on DV01 (DV02 below it, DV05 below DV02, DV09 outside).
#include "tests/reports/ReportsSession.h"

#include "framework/lookup/CodeRow.h"
#include "summary/GETDVCD.h"
#include "summary/SubordinateUnitBox.h"
#include "tests/support/Screens.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;

namespace {

/// What the next lookup window showed when it opened, and the answer it was given.
struct LookupSeen {
    // The count rises with each window opened, while the three strings are overwritten each time,
    // so they describe the latest lookup and stay empty when none opens.
    int count = 0;
    QString caption, searched, current;
};

/// Answers lookups with the row `code` (cancels when empty), noting what each showed.
std::unique_ptr<WhenModal<TZkDbLookupForm>> answer(const QString& code, LookupSeen& seen)
{
    // The driver copies the code but keeps a reference to the record, so the record must outlive
    // it; the tests declare the record first for that reason.
    auto driver = std::make_unique<WhenModal<TZkDbLookupForm>>([code, &seen](TZkDbLookupForm* w) {
        ++seen.count;
        seen.caption = w->windowTitle();
        seen.searched = w->EdtSearch()->text();
        // Read before locate() below, which moves the current row; afterwards this would give the
        // picked row and not the one the list opened on.
        seen.current = w->SrcLookup()->fieldByName(QStringLiteral("MA_HIEU")).asString();
        // A code missing from the list also ends in cxButton2, the cancelling button, so a wrong
        // pick shows up as a cancelled lookup instead of leaving the modal window open.
        if (code.isEmpty() || !w->SrcLookup()->locate(QStringLiteral("MA_HIEU"), code))
            w->findChild<QPushButton*>(QStringLiteral("cxButton2"))->click();
        else
            w->findChild<QPushButton*>(QStringLiteral("cxButton1"))->click();
    });
    return driver;
}

/// A report form's unit box with a box after it to move on to.
class ReportBoxHost : public QDialog {
public:
    ReportBoxHost()
    {
        auto* layout = new QHBoxLayout(this);
        for (QLineEdit* b : {code, name, next})
            layout->addWidget(b);
        // Tab skips a disabled box, so leaving the code box lands on the third one.
        name->setEnabled(false);
        row = SubordinateUnitBox::reportRow(code, name, this);
    }
    // The three boxes are made by member initializers, before the constructor's body puts them in
    // the layout. Their order here is also their Tab order, and the dialog owns them as its
    // children.
    QLineEdit* code = new QLineEdit(this);
    QLineEdit* name = new QLineEdit(this);
    QLineEdit* next = new QLineEdit(this);
    CodeRow* row = nullptr;
};

// Focus and key tests need an active window: QApplication::focusWidget() is null while the
// application has none.
void activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}  // namespace

// The session lives for the whole run, and the tests share the unit list TSDMDF->qdDMDVCD with the
// forms they drive. Whether that list is open, and for which unit, therefore carries over from one
// test to the next unless it is reset.
class TestGetDvCd : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

private slots:
    void initTestCase() { s = std::make_unique<ReportsSession>(QStringLiteral("getdvcd")); }
    void cleanupTestCase() { s.reset(); }
    // Closing the list makes the next test load it afresh. The first test leaves it open for DV02,
    // where the list would start at DV02 and not at the DV01 that codeChecks expects.
    void init() { TSDMDF->qdDMDVCD.close(); }

    void listsTheSubtreeAtEveryDepthInCodeOrder()
    {
        // init() has closed the list, so the rows read below are there because the constructor
        // opened it.
        TGetDvCdForm dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Chọn đơn vị cấp dưới"));
        QCOMPARE(dlg.size(), QSize(625, 135));
        QVERIFY(!dlg.txtTEN_DVSD()->isEnabled());
        ClientQuery& list = TSDMDF->qdDMDVCD;
        QCOMPARE(dlg.luDVCD()->LookupDataSet(), &list);
        QStringList rows;
        for (list.first(); !list.eof(); list.next())
            rows << list.fieldByName(QStringLiteral("MA_HIEU")).asString() + ":" + list.fieldByName(QStringLiteral("LV")).asString();
        // LV is the depth below the logged-on unit: DV01 itself 0, DV02 1, DV05 under DV02 2. DV09
        // lies outside and is absent.
        QCOMPARE(rows, (QStringList{"DV01:0", "DV02:1", "DV05:2"}));
        activate(&dlg);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dlg.txtMA_DVSD()));
        dlg.txtMA_DVSD()->setText(QStringLiteral("DV05"));
        dlg.txtTEN_DVSD()->setText(QStringLiteral("Tổ Một"));
        saveScreen(&dlg, QStringLiteral("getdvcd"));

        // A list the caller has open already keeps its rows.
        list.close();
        // DV02's subtree is DV02 and DV05, hence the 2 rows expected below; a chooser that
        // reloaded the list for DV01 would show 3.
        list.params().param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("DV02"));
        list.open();
        TGetDvCdForm again;
        QCOMPARE(list.recordCount(), 2);
    }

    void codeChecks_data()
    {
        QTest::addColumn<bool>("dialog");     // the chooser's box, else a report form's unit box
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");         // how the check is asked for: Tab (leaving) or F5
        QTest::addColumn<QString>("pick");    // the lookup's answer; "" cancels
        QTest::addColumn<int>("lookups");
        QTest::addColumn<QString>("current"); // the list's row when it opened
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        const int tab = Qt::Key_Tab, f5 = Qt::Key_F5;
        QTest::newRow("dialog: a blank exit opens the list") << true << "" << tab << "DV05" << 1 << "DV01" << "DV05" << "Tổ Một";
        QTest::newRow("dialog: the list cancelled") << true << "" << tab << "" << 1 << "DV01" << "" << "";
        // The blanks around the code are trimmed before it is looked up, and the box is left with
        // the trimmed text.
        QTest::newRow("dialog: a listed code stands") << true << " DV02 " << tab << "" << 0 << "" << "DV02" << "Phòng Một";
        // Codes are compared with case: "dv02" matches nothing, so the list opens on its first
        // row, DV01, not on DV02.
        QTest::newRow("dialog: a code in another case opens the list") << true << "dv02" << tab << "DV02" << 1 << "DV01" << "DV02" << "Phòng Một";
        // Cancelling keeps the typed code in the box with an empty name, so a filled box does not
        // prove a listed unit.
        QTest::newRow("dialog: a unit outside, cancelled") << true << "DV09" << tab << "" << 1 << "DV01" << "DV09" << "";
        // The name stays empty although DV02 is listed, which shows that F5 ran no check at all
        // here.
        QTest::newRow("dialog: F5 is no key") << true << "DV02" << f5 << "" << 0 << "" << "DV02" << "";
        QTest::newRow("report: a blank exit opens nothing") << false << "" << tab << "" << 0 << "" << "" << "";
        QTest::newRow("report: nor does F5 on a blank box") << false << "" << f5 << "" << 0 << "" << "" << "";
        QTest::newRow("report: F5 on a valid code opens the list on it") << false << "DV02" << f5 << "DV05" << 1 << "DV02" << "DV05" << "Tổ Một";
        QTest::newRow("report: an unknown code opens the list") << false << "DV0" << tab << "DV01" << 1 << "DV01" << "DV01" << "Sở Tài chính";
    }
    void codeChecks()
    {
        QFETCH(bool, dialog);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, pick);
        QFETCH(int, lookups);
        QFETCH(QString, current);
        QFETCH(QString, code);
        QFETCH(QString, name);
        std::unique_ptr<TGetDvCdForm> chooser;
        std::unique_ptr<ReportBoxHost> host;
        QLineEdit* box = nullptr;
        QLineEdit* nameBox = nullptr;
        if (dialog) {
            chooser = std::make_unique<TGetDvCdForm>();
            activate(chooser.get());
            box = chooser->txtMA_DVSD();
            nameBox = chooser->txtTEN_DVSD();
        } else {
            // The chooser opens the list itself; for the report box it is opened here, before the
            // row is built.
            SubordinateUnitBox::openList();
            host = std::make_unique<ReportBoxHost>();
            activate(host.get());
            box = host->code;
            nameBox = host->name;
            nameBox->setText(QStringLiteral("Tên cũ"));  // a blank box clears it
        }
        LookupSeen seen;
        auto driver = answer(pick, seen);
        typeInto(box, typed);
        press(key);
        QCOMPARE(seen.count, lookups);
        if (lookups) {
            QCOMPARE(seen.caption, QStringLiteral("Chọn đơn vị"));
            QCOMPARE(seen.current, current);
        }
        QCOMPARE(box->text(), code);
        QCOMPARE(nameBox->text(), name);
        // The focus may return only after further events, so this polls. It asks the window for
        // its focus widget, which is known even while the window is inactive.
        if (lookups && pick.isEmpty())  // cancelled: the cursor comes back
            QTRY_COMPARE(box->window()->focusWidget(), static_cast<QWidget*>(box));
        // The flag of F5 lasts for one check: leaving the box now checks as leaving does.
        if (!dialog && key == Qt::Key_F5 && lookups) {
            // Only the row that goes from DV02 to DV05 by F5 gets here. DV05 is valid, so Tab must
            // leave the count at 1; a flag still set would open the list again.
            activate(box->window());
            box->setFocus();
            press(Qt::Key_Tab);
            QCOMPARE(seen.count, lookups);
        }
    }

    void waysOut_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("code");
        QTest::newRow("Alt+C on a blank box takes it blank") << "" << "alt+c" << int(QDialog::Accepted) << "";
        // DV09 is not in the list, yet it is accepted and returned trimmed: callers of the chooser
        // cannot take an accepted code as a listed one.
        QTest::newRow("Alt+C takes a code unchecked") << " DV09 " << "alt+c" << int(QDialog::Accepted) << "DV09";
        QTest::newRow("a click on \"&Quay ra\"") << "" << "quay ra" << int(QDialog::Rejected) << "";
        // code() still gives the typed text after a rejection, so a caller has to look at the
        // result of exec() first.
        QTest::newRow("Esc") << "DV02" << "esc" << int(QDialog::Rejected) << "DV02";
    }
    void waysOut()
    {
        QFETCH(QString, typed);
        QFETCH(QString, way);
        QFETCH(int, result);
        QFETCH(QString, code);
        TGetDvCdForm dlg;
        LookupSeen seen;
        // Should a list open after all, this cancels it, so the test fails on the count below
        // rather than hanging in a nested modal window.
        auto lookups = answer(QString(), seen);
        // exec() blocks, so the user's actions are set up beforehand and run inside its event
        // loop.
        WhenModal<TGetDvCdForm> user([&](TGetDvCdForm* d) {
            typeInto(d->txtMA_DVSD(), typed);
            if (way == "alt+c") {
                QTest::keyClick(d->txtMA_DVSD(), Qt::Key_C, Qt::AltModifier);
                QTRY_VERIFY(!d->isVisible());  // the button's click comes once its press is shown
            }
            else if (way == "esc")
                QTest::keyClick(d->txtMA_DVSD(), Qt::Key_Escape);
            else
                QTest::mouseClick(d->btHuyBo(), Qt::LeftButton);
        });
        QCOMPARE(dlg.exec(), result);
        // Proves that the actions above really ran on the dialog.
        QCOMPARE(user.seen(), 1);
        QCOMPARE(seen.count, 0);  // no list on the way out
        QCOMPARE(dlg.code(), code);
    }
};

QTEST_MAIN(TestGetDvCd)
#include "tst_getdvcd.moc"

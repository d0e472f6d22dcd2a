// A data-entry form over a real client query: the navigator's save reaches PostgreSQL through
// the query service before the form says it is done, and a refused save leaves the form's
// changes in place.
#include "framework/client/ClientQuery.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/messages/ScriptedDialogPresenter.h"
#include "framework/forms/baseedit.h"

#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbEdit.h"

#include "tests/support/Screens.h"
#include "tests/support/QueryService.h"

#include <QApplication>
#include <QFormLayout>
#include <QTest>

using orv::data::DataSource;
using orv::data::DatasetState;
using orv::data::DbEdit;

namespace {

class DepartmentCard : public TbaseEditForm {
public:
    // Declared before source because source's initializer takes its address. Members are destroyed
    // in reverse order, so source also goes away while the query still exists.
    ClientQuery query;
    DataSource source{&query};
    DbEdit* txtTen_Hieu;

    explicit DepartmentCard(const QueryConnection& connection)
    {
        setWindowTitle(QStringLiteral("Danh mục bộ phận sử dụng"));
        auto* layout = new QFormLayout(clientArea());
        txtTen_Hieu = new DbEdit(clientArea());
        txtTen_Hieu->setDataSource(&source);
        txtTen_Hieu->setFieldName(QStringLiteral("TEN_HIEU"));
        layout->addRow(QStringLiteral("Tên bộ phận"), txtTen_Hieu);
        // Connection, SQL, update table, keys and parameter are all in place before open(). The
        // key fields repeat the primary key of sv_pb, and both columns are in the select list, so
        // each fetched row carries its full key.
        query.connection = connection;
        query.setSql(QStringLiteral("SELECT ma_dv2, ma_hieu, ten_hieu FROM sv_pb WHERE ma_dv2 = :PMA_DV2 ORDER BY ma_hieu"));
        query.updateTableName = QStringLiteral("SV_PB");
        query.keyFields = QStringLiteral("MA_DV2;MA_HIEU");
        // Both rows seeded in initTestCase belong to X01, so the card opens with two rows, P1
        // first because of the ORDER BY.
        query.params().param(QStringLiteral("PMA_DV2")).setAsString(QStringLiteral("X01"));
        query.open();
        DBZKNavigator1()->setDataSource(&source);
        DBZKNavigator1()->setFocusControl(txtTen_Hieu);
        // Called by hand as the last step, once the query is open and the navigator has its source
        // and focus control.
        FormCreate();
    }
};

// Sends each character as the text of an unknown key, so letters with no key code of their own,
// such as the Vietnamese ones, still arrive. It works by QChar: a character outside the basic
// plane would come as two halves.
void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The key goes to whichever widget has the focus, not to the form, so a test must activate the
// window and set the focus first. Events still queued are handled before it returns, so the caller
// can check state straight away.
void key(int k)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(k));
    QCoreApplication::processEvents();
}

}  // namespace

class TestNavigatorSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // The presenter is shared by the whole class. Clearing it before each test makes the counts of
    // notices and messages belong to that test alone.
    void init() { script.clear(); }
    void saveReachesTheDatabaseBeforeTheNotice();
    void refusedSaveKeepsTheEditAndShowsNoNotice();

private:
    std::unique_ptr<testsupport::QueryService> service;
    // Borrowed from service, which owns the database; it is valid only until cleanupTestCase
    // resets the service.
    testsupport::TestDatabase* db = nullptr;
    QueryConnection connection;
    ScriptedDialogPresenter script;
    std::unique_ptr<ScopedDialogPresenter> installed;
};

void TestNavigatorSave::initTestCase()
{
    installed = std::make_unique<ScopedDialogPresenter>(&script);
    // The CHECK gives the refused save its trigger: 'Cấm' passes through the form like any text
    // and only the database turns it down.
    service = std::make_unique<testsupport::QueryService>(
        "CREATE TABLE sv_pb (ma_dv2 varchar(20) NOT NULL, ma_hieu varchar(20) NOT NULL,"
        " ten_hieu varchar(100) CHECK (ten_hieu <> 'Cấm'), PRIMARY KEY (ma_dv2, ma_hieu));"
        "GRANT SELECT, INSERT, UPDATE, DELETE ON sv_pb TO orvakez_app;"
        "INSERT INTO sv_pb VALUES ('X01', 'P1', 'Phòng 1'), ('X01', 'P2', 'Phòng 2');");
    db = &service->db;
    connection = service->connection;
}

void TestNavigatorSave::cleanupTestCase()
{
    // Taken down in the reverse order of initTestCase, so the presenter is still installed while
    // the service stops.
    service.reset();
    installed.reset();
}

void TestNavigatorSave::saveReachesTheDatabaseBeforeTheNotice()
{
    DepartmentCard card(connection);
    card.show();
    QApplication::setActiveWindow(&card);
    QVERIFY(QTest::qWaitForWindowActive(&card));
    card.txtTen_Hieu->setFocus();
    key(Qt::Key_F3);
    QCOMPARE(card.query.state(), DatasetState::Edit);
    // Selecting the old text makes the typing replace 'Phòng 1' instead of adding to it.
    card.txtTen_Hieu->selectAll();
    typeText(card.txtTen_Hieu, QStringLiteral("Phòng Tài vụ"));
    key(Qt::Key_F2);  // saved without leaving the field
    QCOMPARE(card.query.state(), DatasetState::Browse);
    // Read through the test database, not the card's query, so an edit held only by the client
    // would fail here. P2 is checked next to show that the update touched one row.
    QCOMPARE(db->scalar("SELECT ten_hieu FROM sv_pb WHERE ma_hieu = 'P1'").toString(), QStringLiteral("Phòng Tài vụ"));
    QCOMPARE(db->scalar("SELECT ten_hieu FROM sv_pb WHERE ma_hieu = 'P2'").toString(), QStringLiteral("Phòng 2"));
    QVERIFY(!card.query.hasChanges());
    QCOMPARE(script.notices.size(), 1);
    QVERIFY(script.notices.first().contains(QStringLiteral("Đã thực hiện xong")));
    testsupport::saveScreen(&card, QStringLiteral("navigator_save_client_query"));
}

void TestNavigatorSave::refusedSaveKeepsTheEditAndShowsNoNotice()
{
    DepartmentCard card(connection);
    card.show();
    QApplication::setActiveWindow(&card);
    QVERIFY(QTest::qWaitForWindowActive(&card));
    card.txtTen_Hieu->setFocus();
    // Moves from P1 to P2, a row the other test leaves unchanged, so the comparison with 'Phòng 2'
    // holds whichever test ran before.
    key(Qt::Key_PageDown);
    key(Qt::Key_F3);
    card.txtTen_Hieu->selectAll();
    typeText(card.txtTen_Hieu, QStringLiteral("Cấm"));
    key(Qt::Key_F2);
    QCOMPARE(db->scalar("SELECT ten_hieu FROM sv_pb WHERE ma_hieu = 'P2'").toString(), QStringLiteral("Phòng 2"));
    QVERIFY(card.query.hasChanges());  // the refused change stays for a retry
    QVERIFY(script.notices.isEmpty());
    QCOMPARE(script.messages.size(), 1);  // the database's refusal, shown once
}

QTEST_MAIN(TestNavigatorSave)
#include "tst_navigator_save.moc"

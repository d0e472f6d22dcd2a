// The logon dialog's checks before it asks the server, without a window.

#include "core/LogonChecks.h"

#include <QTest>

// Data columns store their values as QVariant, so the type has to be known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(LogonChecks::Box)

class TestLogonChecks : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
};

// Each row gives the three entries, the expected message and the box to focus. The checks run
// unit, user, password and stop at the first missing one: with nothing entered, only the unit is
// reported.
void TestLogonChecks::check_data()
{
    using Box = LogonChecks::Box;
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Box>("focus");
    const QString noUnit = QStringLiteral("Chưa nhập mã đơn vị sử dụng ngân sách");
    const QString noUser = QStringLiteral("Chưa chọn tên người sử dụng");
    const QString noPassword = QStringLiteral("Chưa nhập mật khẩu");
    QTest::newRow("all there") << "DV01" << "QUANTRI" << "x" << "" << Box::None;
    QTest::newRow("nothing: the unit first") << "" << "" << "" << noUnit << Box::Unit;
    QTest::newRow("no user, no password") << "DV01" << "" << "" << noUser << Box::User;
    QTest::newRow("no password") << "DV01" << "QUANTRI" << "" << noPassword << Box::Password;
    QTest::newRow("blank password") << "DV01" << "QUANTRI" << " \t " << noPassword << Box::Password;
    // The password is blank only if nothing but white space was typed; "  x " still holds an x and
    // passes.
    QTest::newRow("password with blanks around") << "DV01" << "QUANTRI" << "  x " << "" << Box::None;
    // Blanks are an entry here; the logon trims them before it asks the server.
    QTest::newRow("blank unit counts as typed") << "  " << "QUANTRI" << "x" << "" << Box::None;
}

void TestLogonChecks::check()
{
    QFETCH(QString, unit);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(LogonChecks::Box, focus);
    const LogonChecks::Verdict v = LogonChecks::check({unit, user, password});
    QCOMPARE(v.message, message);
    QCOMPARE(v.focus, focus);
    // Ties the verdict together: it is accepted exactly when there is no message.
    QCOMPARE(v.accepted(), message.isEmpty());
}

// No widgets are used, so a QCoreApplication is enough and no display is required.
QTEST_GUILESS_MAIN(TestLogonChecks)
#include "tst_logon_checks.moc"

/*
 * Starts the query server against a test database and calls it as clients do, covering logon,
 * queries, batches, change logs, stored procedures, restart and tracing. A Client sends a request
 * through its pool, and its helpers decode the reply or turn the thrown MwError into a code; the
 * separate db connection then shows what was really stored. The tests share one server, one admin
 * session and the mq_ tables, so their order matters: early ones count on the seeded rows and
 * later ones on what was changed. The program also has a second role, serving from a child process
 * for the last test.
 */
#include "core/server/LogonCheck.h"
#include "core/server/SqlSV.h"
#include "core/server/SvMain.h"

#include "platform/data/Currency.h"
#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/TestChannel.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <iostream>

using namespace orv::mw;
using orv::data::Currency;
using orv::data::FieldType;
using orv::data::RowSet;

namespace {

const QString Svc = orv::mw::query::ServiceName;
const QString Ver = orv::mw::query::ServiceVersion;

// Builds one entry in the order the list reader expects: name, kind, data type as a number, value.
QVariantList entry(const QString& name, int ptype, FieldType dtype, const QVariant& value)
{
    return QVariantList{name, ptype, int(dtype), value};
}

QVariant block(const QList<QVariantList>& entries)
{
    // The leading 1 tells the reader to take the entries; with 0 there it sets none, as
    // multiQueryParameterBlockForms shows.
    QVariantList b{1};
    for (const auto& e : entries)
        b.append(QVariant(e));
    return b;
}

/// A client of one server: its own pool of 5 and a session once logged on.
struct Client {
    /// Over TCP to `port`, or over the run's channel to `server`.
    explicit Client(quint16 port, const QString& passphrase = "vomp")
    {
        ClientOptions o;
        o.port = port;
        // Both ends must derive the key from the same phrase; another phrase ends in
        // ConnectionFailed, not in a logon error.
        o.masterKey = deriveMasterKey(passphrase);
        o.connectTimeoutMs = 3000;
        o.requestTimeoutMs = 20000;
        pool = std::make_unique<ClientConnectionPool>(o);
        // The client gets a plain pointer, so the pool must outlive it. It does because pool is
        // declared before client and members are destroyed in reverse order.
        client.setPool(pool.get());
    }
    // Sets up the TCP pool first and then, if the run uses the local channel, points that pool at
    // the server object. The tests can therefore be written once for both ways.
    explicit Client(TMainForm2& server, const QString& passphrase = "vomp") : Client(server.port(), passphrase)
    {
        if (testsupport::localChannel())
            pool->setLocalServer(&server.server());
    }
    QVariant call(const QString& function, const QVariantList& args) { return client.request(Svc, Ver, function, args); }
    QVariantList logon(const QString& unit, const QString& user, const QString& password)
    {
        // The reply holds the session token, the user's row and the unit's row. A refused logon
        // throws out of call, so the token of the client is then left unchanged.
        const QVariantList r = call(query::Logon, {unit, user, password}).toList();
        client.setSessionToken(r.value(0).toByteArray());
        return r;
    }
    RowSet open(const QString& sql, const QVariant& params = {})
    {
        return decodeRowSet(call(query::Open, {sql, params}).toByteArray());
    }
    // The three lists run in parallel, one statement with one block and one flag. Flag 0 returns a
    // row set for the statement, flag 1 executes it and leaves an empty result in its place.
    QVariantList multi(const QStringList& sql, const QVariantList& blocks, const QVariantList& flags,
                       const QString& function = "MULTI_QUERYZDBC")
    {
        return call(function, {QVariant(sql), QVariant(blocks), QVariant(flags)}).toList();
    }
    // Returns the code of the MwError that f raises, or 0 if it raises none; message is written
    // just in the error case. Exceptions of another type pass through and fail the test.
    int errorCode(const std::function<void()>& f, QString* message = nullptr)
    {
        try {
            f();
        } catch (const MwError& e) {
            if (message)
                *message = e.message();
            return e.code();
        }
        return 0;
    }
    std::unique_ptr<ClientConnectionPool> pool;
    SimpleClient client;
};

// Describes the columns of a change log for mq_item, with ID as the key; the caller adds the rows.
// Values must follow this field order. The column ngay is not listed, so saves made with it leave
// that column out.
orv::data::Delta itemDelta()
{
    orv::data::Delta d;
    d.tableName = "MQ_ITEM";
    d.fields = {{"ID", FieldType::LargeInt, true, true, true},
                {"MA_DV2", FieldType::WideString, true, false, false},
                {"TEN", FieldType::WideString, true, false, false},
                {"GIA", FieldType::Bcd, true, false, false}};
    return d;
}

// Builds one change: an insert carries new values, a delete carries originals, and a modify needs
// both, since the originals find the row and show which fields changed.
orv::data::DeltaRow row(orv::data::DeltaRow::Kind kind, const QVector<QVariant>& values, const QVector<QVariant>& originals = {})
{
    orv::data::DeltaRow r;
    r.kind = kind;
    r.values = values;
    r.originals = originals;
    return r;
}

QVariantList resolveArgs(const QVariantList& deltas)
{
    // Resolve takes a single argument that is itself a list of encoded change logs. The inner
    // QVariant keeps that list whole instead of spreading the logs over several arguments.
    return QVariantList{QVariant(deltas)};
}

}  // namespace

// QTest runs the private slots in the order they are declared. Moving one can break another:
// refusedRequestsLeaveOthersServed expects the three seeded rows, which
// resolveWritesInsertsUpdatesDeletesInOneTransaction changes later.
class TestQueryServer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void logonChecksUnitUserAndPassword_data();
    void logonChecksUnitUserAndPassword();
    void clearPasswordIsRehashedAndStillLogsOn();
    void refusedRequestsLeaveOthersServed();
    void openQueryBindsTypedParameters();
    void clientSqlRunsUnderTheApplicationRole();
    void multiQueryThreeStatementsSecondExecuted();
    void multiQueryParameterBlockForms();
    void multiQueryFailureRollsBackAndReleases();
    void multiQueryRefusesMalformedCalls();
    void resolveWritesInsertsUpdatesDeletesInOneTransaction();
    void resolveFindsRowsByOriginalKey();
    void resolveRefusals();
    void resolveReadsTheCatalogAgainWhenItChanged();
    void storedProcedures();
    void secondStartRegistersNothingTwice();
    void traceHoldsStatementsNotValues();
    void serverInAnotherProcess();

private:
    std::unique_ptr<testsupport::TestDatabase> db;
    QTemporaryDir dir;
    QString settingsFile;
    std::unique_ptr<TMainForm2> form;
    std::unique_ptr<Client> admin;
};

void TestQueryServer::initTestCase()
{
    db = std::make_unique<testsupport::TestDatabase>();
    // The users cover the forms a stored password can take: clear text, hash, NULL and empty. The
    // mq_ tables are granted to orvakez_app because client statements run under that role. The
    // UNIQUE on ten is what makes the duplicate in the change log test fail.
    db->exec("INSERT INTO dmdv(ma_dv2, ten1, ten2) VALUES ('X01', 'Sở Tài chính', 'Văn phòng Sở');"
             "INSERT INTO users(userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES"
             " (1, 'X01', 'ADMIN', 'Quản trị', 'secret', 1),"
             " (2, 'X01', 'KT', 'Kế toán', '" + orv::server::LogonCheck::hashPassword("mật khẩu") + "', 0),"
             " (3, 'X01', 'OLD', 'Người cũ', 'clear pw', 0),"
             " (4, 'X01', 'NOPASS', 'Chưa có mật khẩu', NULL, 0), (5, 'X01', 'EMPTY', 'Mật khẩu rỗng', '', 0);"
             "CREATE TABLE mq_item (id bigint PRIMARY KEY, ma_dv2 varchar(20) NOT NULL, ten varchar(100) UNIQUE,"
             " gia numeric(18,2), ngay date);"
             "CREATE TABLE mq_log (v text);"
             "GRANT SELECT, INSERT, UPDATE, DELETE ON mq_item, mq_log TO orvakez_app;"
             "INSERT INTO mq_item VALUES (1, 'X01', 'Nhà A', 1500000.50, '2024-01-31'), (2, 'X01', 'Xe B', 250, NULL),"
             " (3, 'X02', 'Máy C', 10, '2023-06-01');");
    settingsFile = db->writeSettingsFile(dir.filePath("orvakez.conf"));
    form = std::make_unique<TMainForm2>(settingsFile);
    // Checks before Start that the server will listen on the loopback address alone and that
    // tracing is off unless the settings ask for it.
    QCOMPARE(form->settings().middleware.listenAddress, QStringLiteral("127.0.0.1"));
    QVERIFY(!form->settings().middleware.trace);
    form->Start();
    QVERIFY(form->isActive());
    admin = std::make_unique<Client>(*form);
    // This first logon also replaces the clear password of ADMIN with a hash, which
    // resolveRefusals later relies on.
    admin->logon("X01", "ADMIN", "secret");
}

// Clients go first, then the server, then the database, so that nothing is taken away while
// something still uses it.
void TestQueryServer::cleanupTestCase()
{
    admin.reset();
    form.reset();
    db.reset();
}

void TestQueryServer::logonChecksUnitUserAndPassword_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown unit") << "X99" << "ADMIN" << "secret" << int(LogonUnknownOrganisation) << "Đơn vị X99 không có";
    // The unit is echoed as it was sent, so its two blanks stand between the two spaces of the
    // message, giving four in a row.
    QTest::newRow("blank unit") << "  " << "ADMIN" << "secret" << int(LogonUnknownOrganisation) << "Đơn vị    không có";
    QTest::newRow("unknown user") << "X01" << "NOBODY" << "secret" << int(LogonUnknownUser) << "Người sử  dụng NOBODY không có";
    // User names are compared with regard to case, unlike parameter and column names.
    QTest::newRow("user of another case") << "X01" << "admin" << "secret" << int(LogonUnknownUser) << "Người sử  dụng admin không có";
    QTest::newRow("wrong clear password") << "X01" << "ADMIN" << "Secret" << int(LogonWrongPassword) << "Mật khẩu không đúng";
    QTest::newRow("wrong hashed password") << "X01" << "KT" << "mat khau" << int(LogonWrongPassword) << "Mật khẩu không đúng";
    QTest::newRow("hashed password") << "X01" << "KT" << "mật khẩu" << 0 << "";
    // An account without a stored password cannot be entered, not even with an empty one. The next
    // row asks the same of an empty stored text, where a plain comparison would have matched.
    QTest::newRow("no stored password") << "X01" << "NOPASS" << "" << int(LogonWrongPassword) << "Mật khẩu không đúng";
    QTest::newRow("empty stored password") << "X01" << "EMPTY" << "" << int(LogonWrongPassword) << "Mật khẩu không đúng";
}

void TestQueryServer::logonChecksUnitUserAndPassword()
{
    QFETCH(QString, unit);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, code);
    QFETCH(QString, message);
    // A client of its own for each row, so that a refused logon does not touch the shared admin
    // session.
    Client c(*form);
    QString text;
    QVariantList reply;
    QCOMPARE(c.errorCode([&] { reply = c.logon(unit, user, password); }, &text), code);
    QCOMPARE(text, message);
    if (code == 0) {
        QCOMPARE(reply.value(0).toByteArray().size(), 32);
        const RowSet userRow = decodeRowSet(reply.value(1).toByteArray());
        QCOMPARE(userRow.rows.size(), size_t(1));
        // The user's row comes back without the password column; indexOf gives -1 for a column
        // that is absent.
        QCOMPARE(userRow.indexOf("userpass"), -1);
        // The name can be fixed here because the row for KT is the one case in the table that
        // succeeds.
        QCOMPARE(userRow.rows[0][userRow.indexOf("HO_TEN")], QVariant("Kế toán"));
        const RowSet unitRow = decodeRowSet(reply.value(2).toByteArray());
        QCOMPARE(unitRow.rows[0][unitRow.indexOf("TEN2")], QVariant("Văn phòng Sở"));
        QCOMPARE(c.open("select 1 as one").rows[0][0], QVariant(1));
    } else {
        // A refused logon must leave no usable session, so the next query is turned away as not
        // logged on.
        QCOMPARE(c.errorCode([&] { c.open("select 1"); }), int(NotLoggedOn));
    }
}

// The first logon with a matching clear password makes the server store a hash in its place. The
// second one shows that the same password is then checked against that hash.
void TestQueryServer::clearPasswordIsRehashedAndStillLogsOn()
{
    Client c(*form);
    c.logon("X01", "OLD", "clear pw");
    const QString stored = db->scalar("SELECT userpass FROM users WHERE userid = 3").toString();
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(!stored.contains("clear pw"));
    Client again(*form);
    again.logon("X01", "OLD", "clear pw");
    // The stored hash is not accepted as a password, so reading it from the table is not enough to
    // log on.
    QCOMPARE(again.errorCode([&] { again.logon("X01", "OLD", stored); }), int(LogonWrongPassword));
}

void TestQueryServer::refusedRequestsLeaveOthersServed()
{
    Client anonymous(*form);
    QCOMPARE(anonymous.errorCode([&] { anonymous.open("select * from mq_item"); }), int(NotLoggedOn));
    if (testsupport::localChannel())
        return;   // what follows is of the TCP path: its cipher key and its frames
    Client wrongKey(form->port(), "wrong phrase");
    QCOMPARE(wrongKey.errorCode([&] { wrongKey.logon("X01", "ADMIN", "secret"); }), int(ConnectionFailed));

    FrameChannel raw(TcpStream::connectTo("127.0.0.1", form->port(), 3000), 1 << 20);
    raw.handshakeAsClient(deriveMasterKey("vomp"), 3000);
    // The frame is valid in all but the byte altered next: right key, finished handshake and the
    // token of a live session. Whatever refuses it must therefore be the check of the frame
    // itself.
    QByteArray frame = raw.sealFrame(encodeRequest(Request{Svc, Ver, query::Open, admin->client.sessionToken(), {"select 1", {}}}));
    // Flips the lowest bit of one byte after sealing, so the content no longer agrees with its
    // seal.
    frame[20] = char(frame[20] ^ 1);
    raw.stream().writeAll(frame.constData(), size_t(frame.size()), 3000);
    char b;
    // A reply of any kind would deliver at least one byte and make this check fail; the read has
    // to end in an error instead.
    QVERIFY_THROWS_EXCEPTION(MwError, raw.stream().readExact(&b, 1, 3000));

    // The admin session still answers after the bad key and the altered frame. The count of 3
    // holds as long as no earlier test adds or removes items.
    QCOMPARE(admin->open("select count(*) as n from mq_item").rows[0][0], QVariant(qint64(3)));
}

void TestQueryServer::openQueryBindsTypedParameters()
{
    // Rows 1 and 2 pass: 1500000.50 and 250 are both at least 100, the date of row 1 lies before
    // the limit and row 2 has none. Row 3 belongs to X02 and drops out.
    const RowSet rs = admin->open("select id, ten, gia, ngay, ma_dv2 from mq_item where ma_dv2 = :pma_dv2 and gia >= :pgia"
                                  " and (ngay is null or ngay <= :pngay) order by id",
                                  block({entry("PMA_DV2", 1, FieldType::WideString, "X01"),
                                         entry("PGIA", 1, FieldType::Currency, QVariant::fromValue(Currency::fromUnits(100))),
                                         entry("PNGAY", 1, FieldType::Date, QDate(2024, 12, 31))}));
    QCOMPARE(rs.rows.size(), size_t(2));
    QCOMPARE(rs.fields[0].type, FieldType::LargeInt);
    // The column facts come from the table: id is required as a primary key, and ten has size 100
    // from varchar(100) and may be null. The origin names let a client tell which table and column
    // a field was read from.
    QVERIFY(rs.fields[0].required);
    QCOMPARE(rs.fields[1].type, FieldType::WideString);
    QCOMPARE(rs.fields[1].size, 100);
    QCOMPARE(rs.fields[1].originTable, QStringLiteral("mq_item"));
    QCOMPARE(rs.fields[1].originColumn, QStringLiteral("ten"));
    QVERIFY(!rs.fields[1].required);
    QCOMPARE(rs.fields[2].type, FieldType::Bcd);
    QCOMPARE(rs.rows[0][1], QVariant("Nhà A"));
    // The amount counts in ten-thousandths: 1500000.50 times 10000 is 15000005000.
    QCOMPARE(rs.rows[0][2].value<Currency>(), Currency::fromScaled(15000005000));
    QCOMPARE(rs.rows[0][3], QVariant(QDate(2024, 1, 31)));
    QVERIFY(!rs.rows[1][3].isValid());

    // A value that would change the statement if pasted stays a value.
    const RowSet none = admin->open("select id from mq_item where ten = :p",
                                    block({entry("p", 1, FieldType::WideString, "x' or '1'='1")}));
    QCOMPARE(none.rows.size(), size_t(0));
    // Execute answers with the number of rows touched. The date is a null with a declared type;
    // row 2 had no date before, so the data stays as seeded.
    QCOMPARE(admin->call(query::Execute, {"update mq_item set ngay = :d where id = :id",
                                          block({entry("d", 1, FieldType::Date, QVariant()), entry("id", 1, FieldType::LargeInt, 2)})}),
             QVariant(qint64(1)));
}

void TestQueryServer::clientSqlRunsUnderTheApplicationRole()
{
    QCOMPARE(admin->open("select current_user as u").rows[0][0], QVariant("orvakez_app"));
    QString message;
    // The table of users is closed to the role that client statements run under, although logon
    // itself can check passwords in it.
    QCOMPARE(admin->errorCode([&] { admin->open("select userpass from users"); }, &message), int(Failed));
    // The text is PostgreSQL's own, so this needs a database that reports its messages in English.
    QVERIFY2(message.contains("permission denied"), qPrintable(message));
}

void TestQueryServer::multiQueryThreeStatementsSecondExecuted()
{
    // Starts from an empty log, so that the counts of 1 below can come from this call alone.
    db->exec("DELETE FROM mq_log");
    const QVariantList r = admin->multi(
        {"select pg_backend_pid() as pid, txid_current() as tx, :pa as a",
         "insert into mq_log(v) values (:v)",
         "select pg_backend_pid() as pid, txid_current() as tx, (select count(*) from mq_log) as n"},
        {block({entry("pa", 1, FieldType::Integer, 7)}), block({entry("v", 1, FieldType::WideString, "one")}), QVariant()},
        {0, 1, 0});
    QCOMPARE(r.size(), 3);
    // An executed statement yields no row set but keeps its place in the reply, so result 2 still
    // belongs to statement 2.
    QVERIFY(!r[1].isValid());
    const RowSet first = decodeRowSet(r[0].toByteArray());
    const RowSet third = decodeRowSet(r[2].toByteArray());
    QCOMPARE(first.rows[0][0], third.rows[0][0]);   // one connection
    QCOMPARE(first.rows[0][1], third.rows[0][1]);   // one transaction
    QCOMPARE(first.rows[0][2].toInt(), 7);
    // The last select counts the row inserted one statement earlier, so the statements run in the
    // given order and see each other's changes.
    QCOMPARE(third.rows[0][2], QVariant(qint64(1)));
    QCOMPARE(db->scalar("select count(*) from mq_log").toInt(), 1);   // committed

    // The function name is matched without regard to case.
    const QVariantList lower = admin->multi({"select 5 as five"}, {QVariant()}, {0}, "multi_queryzdbc");
    QCOMPARE(decodeRowSet(lower[0].toByteArray()).rows[0][0], QVariant(5));
}

void TestQueryServer::multiQueryParameterBlockForms()
{
    const QString sql = "select :PMA_DV2::text as v, :pnam::integer as n";
    // Sends one statement with the given block and returns its first row. The casts in the
    // statement give each parameter a type, so the null cases can run even when the block names no
    // type.
    const auto run = [&](const QVariant& b) { return decodeRowSet(admin->multi({sql}, {b}, {0})[0].toByteArray()).rows[0]; };

    auto values = run(QStringLiteral("PMA_DV2,1,24=X01;PNAM,1,3=2024"));
    QCOMPARE(values[0], QVariant("X01"));
    QCOMPARE(values[1], QVariant(2024));
    values = run(QStringLiteral("PMA_DV2,1,24"));
    QVERIFY(!values[0].isValid());
    values = run(QStringLiteral("PMA_DV2,2,24=X01"));
    QVERIFY(!values[0].isValid());
    // A lone asterisk sets nothing, and neither does a missing block; both parameters then go in
    // as null.
    values = run(QStringLiteral("*"));
    QVERIFY(!values[0].isValid() && !values[1].isValid());
    values = run(QVariant());
    QVERIFY(!values[0].isValid());
    values = run(QVariantList{0, QVariantList{"PMA_DV2", 1, 24, "X01"}});
    QVERIFY(!values[0].isValid());
    values = run(block({entry("PMA_DV2", 1, FieldType::WideString, "X02"), entry("PNAM", 1, FieldType::Integer, QVariant())}));
    QCOMPARE(values[0], QVariant("X02"));
    QVERIFY(!values[1].isValid());

    QString message;
    // The codes that the block reader raises reach the client unchanged over the request path,
    // together with their messages.
    QCOMPARE(admin->errorCode([&] { run(QStringLiteral("PNAM=2024")); }, &message), 0x2050001);
    QCOMPARE(message, QStringLiteral("Unknown field type for parameter PNAM"));
    QCOMPARE(admin->errorCode([&] { run(QStringLiteral("PNAM,1,20=2024")); }, &message), 0x2050002);
    QCOMPARE(message, QStringLiteral("Unsupported parameter datatype for parameter PNAM"));
}

void TestQueryServer::multiQueryFailureRollsBackAndReleases()
{
    db->exec("DELETE FROM mq_log");
    QString message;
    // The insert succeeds before the second statement fails, so there is a change to undo. The
    // third statement must not rescue the call.
    QCOMPARE(admin->errorCode([&] {
                 admin->multi({"insert into mq_log(v) values ('lost')", "select * from no_such_table", "select 1"},
                              {QVariant(), QVariant(), QVariant()}, {1, 0, 0});
             }, &message),
             int(Failed));
    QCOMPARE(message, QStringLiteral("relation \"no_such_table\" does not exist"));
    QCOMPARE(db->scalar("select count(*) from mq_log").toInt(), 0);
    // A connection returned to the pool with its transaction still open would show up here. The
    // pattern ends in a percent sign to catch the aborted state as well, which PostgreSQL reports
    // as a longer text.
    QCOMPARE(db->scalar("select count(*) from pg_stat_activity where datname = current_database()"
                        " and usename = 'orvakez_app' and state like 'idle in transaction%'").toInt(),
             0);
    // The released connection serves the next calls normally, the failed one again included.
    QCOMPARE(admin->errorCode([&] {
                 admin->multi({"insert into mq_log(v) values ('lost')", "select * from no_such_table"}, {QVariant(), QVariant()}, {1, 0});
             }),
             int(Failed));
    const QVariantList ok = admin->multi({"insert into mq_log(v) values ('lost')", "select count(*) as n from mq_log"},
                                         {QVariant(), QVariant()}, {1, 0});
    // A count of 1 proves that the two failed calls left nothing behind: had either insert been
    // kept, it would be 2 or more.
    QCOMPARE(decodeRowSet(ok[1].toByteArray()).rows[0][0], QVariant(qint64(1)));
    db->exec("DELETE FROM mq_log");
}

void TestQueryServer::multiQueryRefusesMalformedCalls()
{
    // Bare values stand where lists are expected, and the next call has lists without a single
    // statement; both count as bad requests.
    QCOMPARE(admin->errorCode([&] { admin->call("MULTI_QUERYZDBC", {"select 1", QVariant(), 0}); }), int(BadRequest));
    QCOMPARE(admin->errorCode([&] { admin->multi({}, {}, {}); }), int(BadRequest));
    // The lists are well formed here, so the refusal is about the name: without its ending the
    // function is not known.
    QCOMPARE(admin->errorCode([&] { admin->call("MULTI_QUERY", {QStringList{"select 1"}, QVariantList{QVariant()}}); }),
             int(UnknownFunction));
}

void TestQueryServer::resolveWritesInsertsUpdatesDeletesInOneTransaction()
{
    using K = orv::data::DeltaRow::Kind;
    orv::data::Delta d = itemDelta();
    // One log holds an insert, an update and a delete, so the reply is 3. The delete gives no
    // original for GIA although the row holds 10, and it still succeeds, so the row is found by
    // its key and not by comparing each original.
    d.rows = {row(K::Insert, {qint64(10), "X01", "Mới", QVariant::fromValue(Currency::fromUnits(5))}),
              row(K::Modify, {qint64(2), "X01", "Xe B", QVariant::fromValue(Currency::fromUnits(300))},
                  {qint64(2), "X01", "Xe B", QVariant::fromValue(Currency::fromUnits(250))}),
              row(K::Delete, {}, {qint64(3), "X02", "Máy C", QVariant()})};
    QCOMPARE(admin->call(query::Resolve, resolveArgs({encodeDelta(d)})), QVariant(qint64(3)));
    QCOMPARE(db->scalar("select ten from mq_item where id = 10").toString(), QStringLiteral("Mới"));
    QCOMPARE(db->scalar("select gia from mq_item where id = 2").toString(), QStringLiteral("300.00"));
    QVERIFY(!db->scalar("select 1 from mq_item where id = 3").isValid());

    // The second change log fails: the first one is not kept either.
    orv::data::Delta ok = itemDelta();
    ok.rows = {row(K::Insert, {qint64(11), "X01", "Một", QVariant()})};
    orv::data::Delta duplicate = itemDelta();
    // Row 1 already has the name Nhà A and ten is unique, so this insert fails after the first log
    // has been written.
    duplicate.rows = {row(K::Insert, {qint64(12), "X01", "Nhà A", QVariant()})};
    QString message;
    QCOMPARE(admin->errorCode([&] { admin->call(query::Resolve, resolveArgs({encodeDelta(ok), encodeDelta(duplicate)})); }, &message),
             int(Failed));
    QCOMPARE(message, QStringLiteral("duplicate key value violates unique constraint \"mq_item_ten_key\""));
    // Row 11 came from the log that succeeded; its absence shows that the logs of one call share
    // one transaction.
    QVERIFY(!db->scalar("select 1 from mq_item where id = 11").isValid());
}

void TestQueryServer::resolveFindsRowsByOriginalKey()
{
    using K = orv::data::DeltaRow::Kind;
    db->exec("INSERT INTO mq_item VALUES (20, 'X01', 'Khóa cũ', 1, NULL), (21, 'X01', 'Khác', 2, NULL)");
    orv::data::Delta d = itemDelta();
    // The key itself changes from 20 to 22. The search has to use the original 20, since no row 22
    // exists yet.
    d.rows = {row(K::Modify, {qint64(22), "X01", "Khóa mới", QVariant::fromValue(Currency::fromUnits(1))},
                  {qint64(20), "X01", "Khóa cũ", QVariant::fromValue(Currency::fromUnits(1))})};
    QCOMPARE(admin->call(query::Resolve, resolveArgs({encodeDelta(d)})), QVariant(qint64(1)));
    QVERIFY(!db->scalar("select 1 from mq_item where id = 20").isValid());
    QCOMPARE(db->scalar("select ten from mq_item where id = 22").toString(), QStringLiteral("Khóa mới"));
    QCOMPARE(db->scalar("select ten from mq_item where id = 21").toString(), QStringLiteral("Khác"));

    // Only the fields that changed are written: a concurrent change of another field stays.
    db->exec("UPDATE mq_item SET gia = 99 WHERE id = 22");
    // GIA is 1 in both the values and the originals, so it counts as unchanged and stays out of
    // the update. The 99 written beside the session survives and reads back as 99.00.
    d.rows = {row(K::Modify, {qint64(22), "X01", "Tên 2", QVariant::fromValue(Currency::fromUnits(1))},
                  {qint64(22), "X01", "Khóa mới", QVariant::fromValue(Currency::fromUnits(1))})};
    admin->call(query::Resolve, resolveArgs({encodeDelta(d)}));
    QCOMPARE(db->scalar("select ten || ' ' || gia from mq_item where id = 22").toString(), QStringLiteral("Tên 2 99.00"));
}

void TestQueryServer::resolveRefusals()
{
    using K = orv::data::DeltaRow::Kind;
    // A null message stands for a refusal whose wording is not fixed; the loop then asks just for
    // some text.
    struct Case { const char* name; orv::data::Delta delta; const char* message; };
    orv::data::Delta gone = itemDelta();
    gone.rows = {row(K::Delete, {}, {qint64(999), "X01", "x", QVariant()})};
    orv::data::Delta badTable = itemDelta();
    // Table and field names cannot be bound as values, so they are looked up in the catalog first.
    // A name with SQL in it is simply one that does not exist, and the last check of the test
    // confirms that the table is still there.
    badTable.tableName = "mq_item; drop table mq_item";
    badTable.rows = gone.rows;
    orv::data::Delta badField = itemDelta();
    badField.fields[2].name = "ten = ten; --";
    badField.rows = {row(K::Insert, {qint64(30), "X01", "x", QVariant()})};
    orv::data::Delta noRights = itemDelta();
    // The users table does exist, so this log passes the name checks and has to be stopped by the
    // database.
    noRights.tableName = "users";
    noRights.fields = {{"USERID", FieldType::LargeInt, true, true, true}, {"USERPASS", FieldType::WideString, true, false, false}};
    noRights.rows = {row(K::Modify, {qint64(1), "x"}, {qint64(1), "secret"})};
    const Case cases[] = {
        {"no row", gone, "Record not found or changed by another user (table mq_item)"},
        {"table", badTable, "Table mq_item; drop table mq_item does not exist"},
        {"field", badField, "Field ten = ten; -- does not exist in table mq_item"},
        {"rights", noRights, nullptr},   // refused by the database (its rights or its triggers)
    };
    for (const Case& c : cases) {
        QString message;
        QCOMPARE(admin->errorCode([&] { admin->call(query::Resolve, resolveArgs({encodeDelta(c.delta)})); }, &message),
                 int(Failed));
        if (c.message)
            QVERIFY2(message == QLatin1String(c.message), qPrintable(QString(c.name) + ": " + message));
        else
            QVERIFY2(!message.isEmpty(), c.name);
    }
    // The password still is the hash written at the first admin logon; had the refused change been
    // stored, the column would not start with this prefix.
    QVERIFY(db->scalar("select userpass from users where userid = 1").toString().startsWith("$argon2id$"));
    QVERIFY(db->scalar("select to_regclass('mq_item')").isValid());
}

void TestQueryServer::resolveReadsTheCatalogAgainWhenItChanged()
{
    using K = orv::data::DeltaRow::Kind;
    db->exec("CREATE TABLE mq_copy (id bigint PRIMARY KEY, ten text); GRANT SELECT, INSERT ON mq_copy TO orvakez_app;"
             "CREATE FUNCTION mq_copy_skip() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$;");
    // Saves one row through the server and returns an empty string on success or the error
    // message. The column name can be chosen, so the test can follow the rename further down.
    const auto insert = [&](qint64 id, const char* column = "TEN") {
        orv::data::Delta d;
        d.tableName = "mq_copy";
        d.fields = {{"ID", FieldType::LargeInt, true, true, true}, {column, FieldType::WideString, true, false, false}};
        d.rows = {row(K::Insert, {id, "bản sao"})};
        QString message;
        const int code = admin->errorCode([&] { admin->call(query::Resolve, resolveArgs({encodeDelta(d)})); }, &message);
        return code ? message : QString();
    };
    const auto count = [&] { return db->scalar("SELECT count(*) FROM mq_copy").toInt(); };
    // The first save reads the table, the second relies on what it kept.
    QCOMPARE(insert(1), QString());
    QCOMPARE(insert(2), QString());
    QCOMPARE(count(), 2);

    // A migration adds a trigger that drops rows: the save must not pass as written.
    db->exec("CREATE TRIGGER mq_copy_skip BEFORE INSERT ON mq_copy FOR EACH ROW EXECUTE FUNCTION mq_copy_skip();"
             "INSERT INTO schema_version(version, name) VALUES (9001, '9001_test.sql')");
    QCOMPARE(insert(3), QStringLiteral("Record not found or changed by another user (table mq_copy)"));
    // Repeated on purpose: the refusal must hold as well once the server has read the changed
    // table, not just on the first save after the change.
    QCOMPARE(insert(3), QStringLiteral("Record not found or changed by another user (table mq_copy)"));
    QCOMPARE(count(), 2);

    // Changed without a migration: a column gone is found missing, a column added is found.
    db->exec("DROP TRIGGER mq_copy_skip ON mq_copy; DELETE FROM schema_version WHERE version = 9001");
    QCOMPARE(insert(4), QString());
    // No row is added to schema_version this time, so the change has to be noticed without that
    // mark.
    db->exec("ALTER TABLE mq_copy RENAME COLUMN ten TO ten_moi");
    QCOMPARE(insert(5), QStringLiteral("Field TEN does not exist in table mq_copy"));
    QCOMPARE(insert(6, "TEN_MOI"), QString());
    QCOMPARE(insert(7, "TEN_MOI"), QString());
    // The gaps tell the story: 3 was dropped by the trigger and 5 named the old column, while the
    // other saves are there once each.
    QCOMPARE(db->scalar("SELECT string_agg(id || ':' || coalesce(ten_moi, '-'), ',' ORDER BY id) FROM mq_copy").toString(),
             QStringLiteral("1:bản sao,2:bản sao,4:bản sao,6:bản sao,7:bản sao"));
}

void TestQueryServer::storedProcedures()
{
    // A name has to be published to be called. The second call lacks the @ under which the wear
    // procedure is called below, and the third names a function built into PostgreSQL; existing in
    // the database is not enough.
    QCOMPARE(admin->errorCode([&] { admin->call(query::StoredProc, {"@NOPE", QVariant()}); }), int(NotPublished));
    QCOMPARE(admin->errorCode([&] { admin->call(query::StoredProc, {"PTINHHAOMON", QVariant()}); }), int(NotPublished));
    QCOMPARE(admin->errorCode([&] { admin->call(query::StoredProc, {"pg_terminate_backend", QVariant()}); }), int(NotPublished));

    // The target lies 500 past the current value, so the sequence moves forward and the check
    // below cannot pass by chance.
    const qint64 next = db->scalar("select last_value from g_id").toLongLong() + 500;
    const QVariant r = admin->call(query::StoredProc, {"@SETSVRSEQID", block({entry("PNEWVALUE", 1, FieldType::LargeInt, next)})});
    QVERIFY(r.isValid());
    // Allows for the sequence standing one short of the requested value, so the test does not
    // depend on whether the procedure stores the number itself or the one before it.
    QVERIFY(db->scalar("select last_value from g_id").toLongLong() >= next - 1);
    const QVariant wear = admin->call(query::StoredProc, {"@TINHHAOMON", block({entry("PNGAY", 1, FieldType::Date, QDate(2024, 12, 31)),
                                                                                 entry("PMA_DV2", 1, FieldType::WideString, "X01")})});
    QVERIFY(decodeRowSet(wear.toByteArray()).rows.size() == 1);
}

void TestQueryServer::secondStartRegistersNothingTwice()
{
    const QStringList before = form->server().services();
    QCOMPARE(before, (QStringList{"INVENTORY/1.0", "ZOB_QUERY/kbmMW_1.0"}));
    // Start on a server that is already running must leave the list of services as it was, with no
    // name added twice.
    form->Start();
    QCOMPARE(form->server().services(), before);
    QVERIFY(form->reged);
    Client c(*form);
    c.logon("X01", "ADMIN", "secret");
    QCOMPARE(c.open("select 2 as two").rows[0][0], QVariant(2));
    // The tests that follow go on using admin, so it gets a new pool and a session made after the
    // second Start.
    admin = std::make_unique<Client>(*form);
    admin->logon("X01", "ADMIN", "secret");
}

void TestQueryServer::traceHoldsStatementsNotValues()
{
    const QString traceFile = dir.filePath("trace.log");
    const QString conf = db->writeSettingsFile(dir.filePath("trace.conf"), "trace=true\ntrace_file=" + traceFile + "\n");
    // A second server on the same database with tracing on; the shared one keeps it off, so the
    // file holds this client's calls alone.
    TMainForm2 traced(conf);
    traced.Start();
    Client c(traced);
    c.logon("X01", "ADMIN", "secret");
    c.open("select id from mq_item where ten = :pten", block({entry("pten", 1, FieldType::WideString, "bí mật 123")}));
    // The server is stopped before the file is read, so the trace is no longer being written to.
    traced.Stop();
    QFile f(traceFile);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY2(text.contains("select id from mq_item where ten = :pten"), qPrintable(text));
    QVERIFY(text.contains(" ms "));
    // The statement shows its marker :pten while the value bound to it stays out, as does the
    // logon password.
    QVERIFY(!text.contains("bí mật 123"));
    QVERIFY(!text.contains("secret"));
}

void TestQueryServer::serverInAnotherProcess()
{
    ORV_SKIP_ON_LOCAL_CHANNEL("another process reaches the server over TCP only");
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child is this same program; the variable makes main serve with the shared settings file,
    // and so on the same database, instead of running the tests.
    env.insert("ORV_TEST_SERVE", settingsFile);
    server.setProcessEnvironment(env);
    server.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(server.waitForStarted());
    QVERIFY(server.waitForReadyRead(20000));
    // The child prints its port as its first line. Text that is no number converts to 0, which the
    // next check rejects.
    const quint16 port = quint16(server.readLine().trimmed().toUInt());
    QVERIFY(port != 0);
    Client c(port);
    c.logon("X01", "ADMIN", "secret");
    const QVariantList r = c.multi({"select count(*) as n from mq_item where ma_dv2 = :p"},
                                   {block({entry("p", 1, FieldType::WideString, "X01")})}, {0});
    // A lower bound is used because earlier tests have added and removed items of X01.
    QVERIFY(decodeRowSet(r[0].toByteArray()).rows[0][0].toLongLong() >= 2);
    // Closing the child's standard input is the signal to stop; it then leaves its read loop,
    // stops the server and exits with 0.
    server.closeWriteChannel();
    QVERIFY(server.waitForFinished(20000));
    QCOMPARE(server.exitCode(), 0);
}

// Written out instead of using a QTest main macro because the program has two roles, and the
// variable must be looked at before any test starts.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString serve = qEnvironmentVariable("ORV_TEST_SERVE");
    if (!serve.isEmpty()) {
        // Server half of serverInAnotherProcess: serve until standard input closes.
        TMainForm2 form(serve);
        form.Start();
        // The flush in endl matters: output to a pipe is buffered, and without it the parent would
        // wait for the port until its timeout.
        std::cout << form.port() << std::endl;
        char buffer[64];
        // What arrives is discarded; the loop ends when the parent closes the pipe or goes away.
        // The main thread blocks here without an event loop, so requests have to be served on
        // other threads.
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {}
        form.Stop();
        return 0;
    }
    TestQueryServer t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_query_server.moc"

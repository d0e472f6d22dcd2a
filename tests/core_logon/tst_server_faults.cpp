// The program-wide error box in front of the server's faults a user meets: one Vietnamese
// line that says what happened and what to do, the server's own text under it; the other
// errors keep their text alone.

#include "core/OrvakezApplication.h"
#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/messages/ServerFaultText.h"
#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/CoreSession.h"

#include <QTest>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Kept as UTF-8 bytes and converted with fromUtf8() on use. One unit and one administrator are
// enough to open a session.
const char* kSeed =
    "INSERT INTO dmdv (ma_dv2, ma_me, ten1, ten2, ten_dv2) VALUES ('DV01', NULL, 'Ủy ban', 'Sở Tài chính', 'Sở Tài chính');"
    "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES"
    " (1, 'DV01', 'QUANTRI', 'Quản trị', 'quantri2026', 1);";

}  // namespace

// Each case provokes a fault, passes it through shownFor() and compares the lines of the resulting
// box. A session opened once in initTestCase() serves the SQL cases; the connection cases build
// their own pool and leave that session alone.
class TestServerFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Statements of a second at most: the slow one below runs into the time-out.
        s = std::make_unique<testsupport::CoreSession>(QStringLiteral("server_faults"), QString::fromUtf8(kSeed),
                                                       QStringLiteral("statement_timeout_seconds=1\n"));
        // The faults below come from statements run as a client, which needs a logged-on session.
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
    }
    void cleanupTestCase() { s.reset(); }

    void serverErrorsShowTheirLineFirst_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("line");    // empty: the box shows the server's text alone
        QTest::addColumn<QString>("server");
        QTest::newRow("missing table") << "SELECT * FROM dmdt2_gone" << "Cơ sở dữ liệu thiếu bảng hoặc cột"
                                       << "relation \"dmdt2_gone\" does not exist";
        QTest::newRow("missing column") << "SELECT ten_gone FROM dmdv" << "Cơ sở dữ liệu thiếu bảng hoặc cột"
                                        << "column \"ten_gone\" does not exist";
        // Sleeps for three seconds against the limit of one second set above, so the database
        // cancels it.
        QTest::newRow("statement time-out") << "SELECT pg_sleep(3)" << "Máy chủ không trả lời trong thời gian chờ"
                                            << "canceling statement due to statement timeout";
        // The text comes from a rule in the database and already speaks to the user, so no line is
        // put before it.
        QTest::newRow("a rule's own refusal") << "SELECT orv_test_refuse()" << ""
                                              << "Tài sản 1400000025 đã tính hao mòn, không xóa được";
        QTest::newRow("any other error") << "SELECT 1 / 0" << "" << "division by zero";
    }
    void serverErrorsShowTheirLineFirst()
    {
        QFETCH(QString, sql);
        QFETCH(QString, line);
        QFETCH(QString, server);
        // Runs again for every row, hence OR REPLACE. The function raises its own error, and the
        // grant lets the application's role call it.
        s->db->exec("CREATE OR REPLACE FUNCTION orv_test_refuse() RETURNS int LANGUAGE plpgsql AS"
                    " $$ BEGIN RAISE EXCEPTION 'Tài sản 1400000025 đã tính hao mòn, không xóa được'; END $$;"
                    "GRANT EXECUTE ON FUNCTION orv_test_refuse() TO PUBLIC");
        // The query is local to the action, so it is already destroyed when the error box is
        // built.
        const QStringList box = shownFor([&] {
            ClientQuery q(QStringLiteral("qFault"));
            TSDMDF->Attach(q);
            q.setSql(sql);
            q.open();
        });
        // An action that raised nothing gives an empty list; checking this first keeps first() and
        // last() below from being called on one.
        QVERIFY2(!box.isEmpty(), "no error was shown");
        if (line.isEmpty()) {
            QCOMPARE(box.size(), 1);
            QVERIFY2(box.first().startsWith(QStringLiteral("ERROR: ")), qPrintable(box.first()));
        } else {
            QCOMPARE(box.size(), 2);
            QVERIFY2(box.first().startsWith(line), qPrintable(box.first()));
            QVERIFY2(box.last().startsWith(QStringLiteral("ERROR: ")), qPrintable(box.last()));
        }
        // Looks for a part of the text, as the server's message starts with "ERROR: " and may hold
        // more than the expected words.
        QVERIFY2(box.last().contains(server), qPrintable(box.join('\n')));
    }

    void aConnectionLostOrRefusedSaysSo()
    {
        // A port that takes every connection and drops it before a word: lost on the way.
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The structure is zeroed, so the port is 0 and the system picks a free one; getsockname()
        // below reads back which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(listener, 4) == 0);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const quint16 droppingPort = ntohs(address.sin_port);
        // Accepts and closes at once until accept() fails, which is how the thread ends after the
        // listener is shut down.
        std::thread dropper([listener] {
            for (int fd; (fd = ::accept(listener, nullptr, nullptr)) >= 0;)
                ::close(fd);
        });
        // A port nobody listens on (taken and let go): refused.
        const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
        // Bound to learn a free port but not listened on. Once it is closed, a connection to that
        // port is refused.
        sockaddr_in free{};
        free.sin_family = AF_INET;
        free.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::bind(taken, reinterpret_cast<sockaddr*>(&free), sizeof free) == 0);
        length = sizeof free;
        ::getsockname(taken, reinterpret_cast<sockaddr*>(&free), &length);
        const quint16 refusedPort = ntohs(free.sin_port);
        ::close(taken);
        // Pairs each port with the start of its expected line: a refused connection and a lost one
        // must read differently.
        const struct {
            quint16 port;
            const char* line;
        } cases[] = {{refusedPort, "Không kết nối được tới máy chủ"}, {droppingPort, "Mất kết nối tới cơ sở dữ liệu"}};
        for (const auto& c : cases) {
            orv::mw::ClientOptions options;
            options.port = c.port;
            // Short limits keep the test from hanging if a port behaves otherwise than planned.
            options.connectTimeoutMs = 2000;
            options.requestTimeoutMs = 2000;
            orv::mw::ClientConnectionPool pool(options);
            orv::mw::SimpleClient client(&pool);
            const QStringList box = shownFor([&] {
                client.request(orv::mw::query::ServiceName, orv::mw::query::ServiceVersion, QStringLiteral("Open"), {});
            });
            // The size is checked first, so first() is not reached on an empty list.
            QVERIFY2(box.size() == 2 && box.first().startsWith(QString::fromUtf8(c.line)), qPrintable(box.join('\n')));
        }
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        // The shutdown above wakes the blocked accept(). The thread has to be joined before its
        // object is destroyed, or the program would be terminated.
        dropper.join();
    }

    void aTextThatSaysItAlreadyGetsNoSecondLine()
    {
        // Built without a throw, as ServerFaultLine() needs just the exception pointer. This text
        // already tells the user in Vietnamese that the server is busy, so no line is added; the
        // English refusal below does get one.
        const auto busy = std::make_exception_ptr(
            orv::mw::MwError(orv::mw::LogonServerBusy, QStringLiteral("Máy chủ đang bận: chờ 1000 ms vẫn chưa có kết nối.")));
        QCOMPARE(ServerFaultLine(busy), QString());
        const auto refusal = std::make_exception_ptr(
            orv::mw::MwError(orv::mw::Busy, QStringLiteral("The session has 8 connections open already")));
        QVERIFY(ServerFaultLine(refusal).startsWith(QStringLiteral("Máy chủ đang bận.")));
    }

private:
    /// The lines of the error box that `action`'s error brings up.
    template <class F>
    QStringList shownFor(F&& action)
    {
        // Cleared so that last() can only return a box raised by this action.
        s->presenter.clear();
        try {
            action();
        } catch (...) {
            // Called inside the handler because std::current_exception() is empty outside it.
            ShowApplicationError(std::current_exception());
        }
        // The box joins its parts with line breaks, so one entry means the server's text alone and
        // two mean an explaining line above it.
        return s->presenter.messages.isEmpty() ? QStringList() : s->presenter.last().text.split('\n');
    }

    // Owns the database, the presenter and the logged-on session; cleanupTestCase() releases it
    // while the application object still exists.
    std::unique_ptr<testsupport::CoreSession> s;
};

QTEST_MAIN(TestServerFaults)
#include "tst_server_faults.moc"

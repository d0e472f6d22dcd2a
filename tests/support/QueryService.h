#pragma once

// A private database, the embedded query service over it and a client logged on to it as the
// administrator of unit X01 (over the run's channel, see TestChannel.h), for tests that read
// and write through the service as the forms do. Header-only: a test that includes it links orv_framework and orv_core_server and is
// named under DATABASE in its folder's orv_add_tests.

#include "core/server/SvMain.h"
#include "framework/client/ClientQuery.h"
#include "framework/client/MiddlewareLogon.h"
#include "tests/support/TestChannel.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

struct QueryService {
    TestDatabase db;
    QTemporaryDir dir;
    std::unique_ptr<TMainForm2> server;
    std::unique_ptr<orv::mw::ClientConnectionPool> pool;
    orv::mw::SimpleClient client;
    QueryConnection connection;

    /// `seedSql` runs as the owner before the service starts (tables a test creates must be
    /// granted to the application role there); `middlewareSettings` are further lines of the
    /// settings file's [middleware] section.
    explicit QueryService(const QString& seedSql = {}, const QString& middlewareSettings = {})
    {
        db.exec("INSERT INTO dmdv(ma_dv2, ten1, ten2) VALUES ('X01', 'Đơn vị một', 'Một');"
                "INSERT INTO users(userid, ma_dv2, username, ho_ten, userpass) VALUES (1, 'X01', 'ADMIN', 'A', 'pw');");
        if (!seedSql.isEmpty())
            db.exec(seedSql);
        server = std::make_unique<TMainForm2>(db.writeSettingsFile(dir.filePath("o.conf"), middlewareSettings));
        server->Start();
        orv::mw::ClientOptions o;
        o.masterKey = orv::mw::deriveMasterKey("vomp");
        pool = std::make_unique<orv::mw::ClientConnectionPool>(onTestChannel(o, server->server()));
        client.setPool(pool.get());
        connection.client = &client;
        MiddlewareLogon::logon(connection, "X01", "ADMIN", "pw");
    }

    ~QueryService() { server.reset(); }
};

}  // namespace testsupport

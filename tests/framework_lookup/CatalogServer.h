#pragma once

// A private database with a small department catalog, the embedded query service over it and
// a logged-on client, for tests that read and write catalogs as the forms do.

#include "core/server/SvMain.h"
#include "framework/ClientQuery.h"
#include "framework/MiddlewareLogon.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>

#include <memory>

struct CatalogServer {
    testsupport::TestDatabase db;
    QTemporaryDir dir;
    std::unique_ptr<TMainForm2> server;
    std::unique_ptr<orv::mw::ClientConnectionPool> pool;
    orv::mw::SimpleClient client;
    QueryConnection connection;

    explicit CatalogServer(const QString& extraSql = {})
    {
        db.exec("INSERT INTO dmdv(ma_dv2, ten1, ten2) VALUES ('X01', 'Đơn vị một', 'Một');"
                "INSERT INTO users(userid, ma_dv2, username, ho_ten, userpass) VALUES (1, 'X01', 'ADMIN', 'A', 'pw');"
                "INSERT INTO dmpb(ma_dv2, ma_hieu, ten_hieu) VALUES"
                " ('X01', 'P01', 'Phòng Tài vụ'), ('X01', 'P02', 'Phòng Hành chính'),"
                " ('X01', 'KT', 'Phòng Kế toán'), ('X01', 'p03', 'Phòng đào tạo'),"
                " ('X02', 'P01', 'Đơn vị khác');");
        if (!extraSql.isEmpty()) db.exec(extraSql);
        server = std::make_unique<TMainForm2>(db.writeSettingsFile(dir.filePath("o.conf")));
        server->Start();
        orv::mw::ClientOptions o;
        o.port = server->port();
        o.masterKey = orv::mw::deriveMasterKey("vomp");
        pool = std::make_unique<orv::mw::ClientConnectionPool>(o);
        client.setPool(pool.get());
        connection.client = &client;
        MiddlewareLogon::logon(connection, "X01", "ADMIN", "pw");
    }

    ~CatalogServer()
    {
        server.reset();
    }

    /// The unit's department catalog as the forms open it.
    std::unique_ptr<ClientQuery> departments() const
    {
        auto q = std::make_unique<ClientQuery>("qdDmpb");
        q->connection = connection;
        q->setSql("select ma_dv2, ma_hieu, ten_hieu, id from dmpb where ma_dv2 = :PMA_DV2 order by ma_hieu");
        q->params().param("PMA_DV2").setAsString("X01");
        q->updateTableName = "dmpb";
        q->keyFields = "ma_dv2;ma_hieu";
        q->open();
        return q;
    }
};

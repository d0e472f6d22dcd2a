#pragma once

// A private database with a small department catalog, the embedded query service over it and
// a logged-on client, for tests that read and write catalogs as the forms do.

#include "tests/support/QueryService.h"

#include <memory>

struct CatalogServer : testsupport::QueryService {
    explicit CatalogServer(const QString& extraSql = {})
        : QueryService("INSERT INTO dmpb(ma_dv2, ma_hieu, ten_hieu) VALUES"
                       " ('X01', 'P01', 'Phòng Tài vụ'), ('X01', 'P02', 'Phòng Hành chính'),"
                       " ('X01', 'KT', 'Phòng Kế toán'), ('X01', 'p03', 'Phòng đào tạo'),"
                       " ('X02', 'P01', 'Đơn vị khác');" + extraSql)
    {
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

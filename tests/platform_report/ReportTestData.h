/*
 * Builds in-memory row sets that the report engine tests print and then recompute their expected
 * values from. One builder makes assets and another makes change rows whose ID_TS points back at
 * some of them, so both must be called with the same count to match up. Values are derived from
 * the row index alone, so two calls with the same count give identical rows.
 */
#pragma once

// Shared rows for the report engine tests: a few hundred assets in groups, with change
// lines under some of them.

#include "platform/data/Currency.h"
#include "platform/data/RowSet.h"

#include <QDate>

namespace reporttest {

using orv::data::Currency;
using orv::data::FieldDef;
using orv::data::FieldType;
using orv::data::RowSet;

inline FieldDef field(const char* name, FieldType type)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    return f;
}

inline RowSet assets(int count)
{
    RowSet rs;
    rs.fields = {field("ID_TS", FieldType::Integer), field("MA_LTS", FieldType::String), field("TEN_LTS", FieldType::String),
                 field("BAC", FieldType::SmallInt), field("MA_TAI_SAN", FieldType::String), field("TEN_TAI_SAN", FieldType::String),
                 field("NGAY_SD", FieldType::Date), field("NGUYEN_GIA", FieldType::Currency),
                 field("GIA_TRI_CON_LAI", FieldType::Currency)};
    for (int i = 0; i < count; ++i) {
        // Integer division spreads the rows over eight groups in order: with 300 rows, indices 0
        // to 37 give group 0 and 38 to 74 give group 1. With a count of 0 the loop body, and so
        // this division, is not reached.
        const int group = i * 8 / count;
        QString name = QStringLiteral("Máy điều hòa nhiệt độ phòng số %1").arg(i + 1);
        if (i % 11 == 0)
            name += QStringLiteral(" kèm bộ lưu điện, giá đỡ và ống đồng dài mười lăm mét lắp đặt tại tầng ba");
        // Scaled values carry four decimals. Dividing by 7 leaves an uneven fraction: index 1
        // gives 352733687857, or 35273368.7857, so totals depend on when rounding happens.
        const Currency cost = Currency::fromScaled(qint64(i + 1) * 123456789 * 10000 / 7 + 5000);
        const Currency residual = i % 7 == 0 ? Currency() : Currency::fromUnits(qint64(i) * 1000003);
        rs.rows.push_back({i + 1, QStringLiteral("L%1").arg(group + 1), QStringLiteral("Nhóm tài sản số %1").arg(group + 1),
                           i % 3 == 0 ? 1 : 2, QStringLiteral("TS%1").arg(i + 1, 5, 10, QChar('0')), name,
                           QDate(2000 + i % 20, 1 + i % 12, 1 + i % 28), QVariant::fromValue(cost),
                           QVariant::fromValue(residual)});
    }
    return rs;
}

inline RowSet changes(int assetCount)
{
    RowSet rs;
    rs.fields = {field("ID_TS", FieldType::Integer), field("DIEN_GIAI", FieldType::String), field("NGAY", FieldType::Date),
                 field("SO_TIEN", FieldType::Currency)};
    // Each fifth asset gets an increase and then a revaluation. Index 5 yields 5.25 and -5.00
    // under ID_TS 6.
    for (int i = 0; i < assetCount; i += 5) {
        rs.rows.push_back({i + 1, QStringLiteral("Tăng nguyên giá"), QDate(2024, 3, 1 + i % 28),
                           QVariant::fromValue(Currency::fromScaled(qint64(i) * 10000 + 2500))});
        rs.rows.push_back({i + 1, QStringLiteral("Đánh giá lại"), QDate(2024, 6, 1 + i % 28),
                           QVariant::fromValue(Currency::fromScaled(-qint64(i) * 10000))});
    }
    return rs;
}

/// The rows of `rows` whose first column is `id`: one asset's change rows, as a detail query
/// returns them.
inline RowSet rowsOf(const RowSet& rows, const QVariant& id)
{
    RowSet subset;
    subset.fields = rows.fields;
    for (const auto& r : rows.rows)
        if (r[0] == id)
            subset.rows.push_back(r);
    return subset;
}

inline QString fixture(const QString& name)
{
    // An empty name gives the fixture folder itself, with its trailing slash.
    return qEnvironmentVariable("ORVAKEZ_SOURCE_DIR") + QStringLiteral("/tests/fixtures/report/") + name;
}

}  // namespace reporttest

/*
 * Composes the code text of an asset and picks out the one database error that means its running
 * number is already taken.
 */
#include "register/AssetNumbering.h"

#include "framework/utility/Zkutility.h"
#include "platform/middleware/MwError.h"

namespace AssetNumbering {

QString assetCode(int phanLoai, int kind, qint64 number)
{
    // Class 2, kind 3 and number 57 give 2300000057; number 0 still fills all eight places.
    return QString::number(phanLoai) + QString::number(kind) + PadLeft(QString::number(number), 8, QLatin1Char('0'));
}

bool isNumberConflict(const orv::mw::MwError& error, const QString& table)
{
    // 23505: unique_violation; the index that keeps the number unique is <table>_ma_ts0.
    return error.sqlState() == QLatin1String("23505")
           && error.constraintName().compare(table + QLatin1String("_ma_ts0"), Qt::CaseInsensitive) == 0;
}

}  // namespace AssetNumbering

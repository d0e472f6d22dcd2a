/*
 * Answers every question about an asset kind and a change number by plain lookup, without state or
 * database access. column() gives the index shared by the suffix and reason arrays, and the table
 * names are built from the suffix.
 */
#include "core/ChangeKinds.h"

namespace ChangeKinds {

namespace {
// The arrays run other, vehicle, house, land, while the enum runs Land, House, Vehicle, Other.
// Casting the enum to an index would pick wrong entries: Land is 0 in the enum but 3 here.
int column(AssetKind kind)
{
    switch (kind) {
    case AssetKind::Other: return 0;
    case AssetKind::Vehicle: return 1;
    case AssetKind::House: return 2;
    case AssetKind::Land: return 3;
    }
    // Reached only by a value outside the enum; index 0 keeps the array access in range.
    return 0;
}
}  // namespace

QString suffix(AssetKind kind)
{
    static const char* const names[] = {"KHAC", "OTO", "NHA", "DAT"};
    return QString::fromLatin1(names[column(kind)]);
}

QString changeTable(AssetKind kind) { return QStringLiteral("bd_") + suffix(kind).toLower(); }
QString assetTable(AssetKind kind) { return QStringLiteral("ts_") + suffix(kind).toLower(); }

QString changeKeyFields(AssetKind kind)
{
    return kind == AssetKind::Land ? QStringLiteral("ID0") : QStringLiteral("MA_DV2;ID0");
}

// For a house and Disposal, column() gives 2 and disposal[2] is "030". ChangeOfUse and Transfer
// share one reason across the kinds, and a number outside the five changes gives an empty string.
QString defaultReason(AssetKind kind, int change)
{
    // Columns: other assets, vehicles, houses, land.
    static const char* const increase[] = {"020", "018", "016", "014"};
    static const char* const decrease[] = {"026", "025", "024", "022"};
    static const char* const disposal[] = {"033", "031", "030", "036"};
    switch (change) {
    case Increase: return QString::fromLatin1(increase[column(kind)]);
    case Decrease: return QString::fromLatin1(decrease[column(kind)]);
    case ChangeOfUse: return QStringLiteral("047");
    case Disposal: return QString::fromLatin1(disposal[column(kind)]);
    case Transfer: return QStringLiteral("061");
    default: return {};
    }
}

QString changeName(AssetKind kind, int change)
{
    switch (change) {
    case Increase: return QStringLiteral("Tăng nguyên giá");
    case Decrease: return QStringLiteral("Giảm nguyên giá");
    case ChangeOfUse:
        return kind == AssetKind::Vehicle ? QStringLiteral("Thay đổi thông tin tài sản") : QStringLiteral("Thay đổi hiện trạng");
    case Transfer: return QStringLiteral("Điều chuyển tài sản");
    case Disposal: return QStringLiteral("thanh lý, ngượng bán, thu hồi...tài sản");
    default: return {};
    }
}

QString alreadyDisposed(AssetKind kind)
{
    return kind == AssetKind::Other ? QStringLiteral("Tài sản đã giảm") : QStringLiteral("Tài sản đã thanh lý");
}

}  // namespace ChangeKinds

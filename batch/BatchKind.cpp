/*
 * Turns the two flags of a batch kind into the table names, reason codes and pick-list columns
 * that the batch code works from. Nothing is cached: each call builds its answer from the flags
 * again. The line table's name is built on the header's, and the sale code is read out of the
 * reason list by position, so the order of that list matters.
 */
#include "batch/BatchKind.h"

QString BatchKind::headerTable() const
{
    // The first part follows the disposal flag and the second the vehicles flag, so a vehicle
    // disposal gives tl_lo_oto and its lines go to tl_lo_oto_d.
    return QStringLiteral("%1_lo_%2").arg(disposal ? QStringLiteral("tl") : QStringLiteral("dc"),
                                         vehicles ? QStringLiteral("oto") : QStringLiteral("khac"));
}

QString BatchKind::lineTable() const
{
    return headerTable() + QStringLiteral("_d");
}

QList<QPair<QString, QString>> BatchKind::reasons() const
{
    if (!disposal)
        return {};
    // The sale has to stay fourth in both lists, because SaleIndex is 3 for either kind. The codes
    // differ, though: a sale is 032 for vehicles and 034 for other assets.
    if (vehicles)
        return {{QStringLiteral("Điều chuyển sang đơn vị khác"), QStringLiteral("036")},
                {QStringLiteral("Bị thu hồi"), QStringLiteral("037")},
                {QStringLiteral("Thanh lý"), QStringLiteral("031")},
                {QStringLiteral("Bán"), QStringLiteral("032")},
                {QStringLiteral("Điều chuyển ngoài hệ thống"), QStringLiteral("035")},
                {QStringLiteral("Tiêu hủy"), QStringLiteral("038")},
                {QStringLiteral("Mất mát"), QStringLiteral("081")},
                {QStringLiteral("Giảm khác"), QStringLiteral("089")}};
    // Without the vehicles' 035 the later items move up by one: 081 is item 6 for vehicles but
    // item 5 here.
    return {{QStringLiteral("Điều chuyển sang đơn vị khác"), QStringLiteral("036")},
            {QStringLiteral("Bị thu hồi"), QStringLiteral("037")},
            {QStringLiteral("Thanh lý"), QStringLiteral("033")},
            {QStringLiteral("Bán"), QStringLiteral("034")},
            {QStringLiteral("Tiêu hủy"), QStringLiteral("039")},
            {QStringLiteral("Mất mát"), QStringLiteral("081")},
            {QStringLiteral("Giảm khác"), QStringLiteral("089")}};
}

QString BatchKind::saleCode() const
{
    const auto list = reasons();
    // The size check serves the transfers: their list is empty, so they get an empty code instead
    // of an out-of-range read.
    return list.size() > SaleIndex ? list.at(SaleIndex).second : QString();
}

QList<QPair<QString, QString>> BatchKind::pickerColumns() const
{
    // Vehicles are told apart by plate, chassis and engine number, other assets by serial number
    // and technical specification.
    if (vehicles)
        return {{QStringLiteral("Loại tài sản"), QStringLiteral("ten_phan_loai")},
                {QStringLiteral("Nhóm tài sản"), QStringLiteral("ma_loai_tai_san")},
                {QStringLiteral("Mã tài sản"), QStringLiteral("ma_tai_san")},
                {QStringLiteral("Tên tài sản"), QStringLiteral("ten_tai_san")},
                {QStringLiteral("Năm SD"), QStringLiteral("nam_sd")},
                {QStringLiteral("Biển kiểm soát"), QStringLiteral("bien_kiem_soat")},
                {QStringLiteral("Số khung"), QStringLiteral("so_khung")},
                {QStringLiteral("Số máy"), QStringLiteral("so_may")},
                {QStringLiteral("Nguyên giá"), QStringLiteral("nguyen_gia")},
                {QStringLiteral("Giá trị còn lại"), QStringLiteral("gia_tri_con_lai")},
                {QStringLiteral("Mã phòng ban"), QStringLiteral("ma_pb")},
                {QStringLiteral("Tên phòng ban"), QStringLiteral("ten_pb")}};
    return {{QStringLiteral("Loại tài sản"), QStringLiteral("ten_phan_loai")},
            {QStringLiteral("Mã nhóm tài sản"), QStringLiteral("ma_loai_tai_san")},
            {QStringLiteral("Mã tài sản"), QStringLiteral("ma_tai_san")},
            {QStringLiteral("Tên tài sản"), QStringLiteral("ten_tai_san")},
            {QStringLiteral("Năm SD"), QStringLiteral("nam_sd")},
            {QStringLiteral("Số Seri"), QStringLiteral("so_seri")},
            {QStringLiteral("Nguyên giá"), QStringLiteral("nguyen_gia")},
            {QStringLiteral("Giá trị còn lại"), QStringLiteral("gia_tri_con_lai")},
            {QStringLiteral("Thông số kỹ thuật"), QStringLiteral("thong_so_kt")},
            {QStringLiteral("Mã đơn vị QL"), QStringLiteral("ma_pb")},
            {QStringLiteral("Tên đơn vị QL"), QStringLiteral("ten_pb")}};
}

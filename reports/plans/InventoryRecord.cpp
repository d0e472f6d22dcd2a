#include "reports/plans/InventoryRecord.h"

#include "framework/client/AssetState.h"

#include <QDate>

namespace InventoryRecord {

SqlStatement build(const InventoryRecordFilter& f)
{
    const AssetStateCut cut;  // on or before 31/12, the wear of the year and its months, every kind
    // thong_so_kt2: the technical data and the identifiers each on a line of its own, ending
    // in a line feed; a missing value writes no line.
    SqlStatement s{QStringLiteral(
                       "SELECT s.ma_dv2, s.phan_loai, s.loai_ts, s.id_ts, s.so_ct, s.ngay_ct, s.dien_giai,"
                       " s.ma_loai_tai_san, s.ma_tai_san, s.ten_tai_san, s.bien_kiem_soat, s.so_khung, s.so_may,"
                       " s.so_seri, s.so_cho_ngoi, s.dungtich_xilanh, s.cong_suat, s.vat_lieu_than_vo, s.thong_so_kt,"
                       " concat(s.thong_so_kt || chr(10), 'Biển kiểm soát: ' || s.bien_kiem_soat || chr(10),"
                       " 'Số khung: ' || s.so_khung || chr(10), 'Số máy: ' || s.so_may || chr(10),"
                       " 'Số seri: ' || s.so_seri || chr(10)) AS thong_so_kt2,"
                       " s.nam_sx, extract(year FROM s.thoi_gian_su_dung)::integer AS nam_sd, s.ma_pb, s.ma_dvsd,"
                       " s.ma_ll, s.ma_dt1, s.ma_dt2, s.ma_ly_do, CAST(1 AS numeric(18, 0)) AS so_luong2,"
                       " CAST(s.khoi_luong AS numeric(18, 3)) AS khoi_luong2,"
                       " CAST(CASE WHEN s.loai_ts < 3 THEN s.khoi_luong ELSE 1 END AS numeric(18, 3)) AS so_khoi_luong2,"
                       " s.nguyen_gia AS nguyen_gia2, s.gia_tri_con_lai AS gia_tri_con_lai2 FROM %1 s WHERE TRUE")
                       .arg(AssetState::source(cut)),
                   {}};
    AssetState::bind(s, cut, f.unit, QString(), QDate(f.year, 12, 31));
    if (f.assetClass != 0) {
        s.sql += QStringLiteral(" AND s.phan_loai = :pphan_loai");
        s.set(QStringLiteral("pphan_loai"), f.assetClass);
    }
    f.codes.addConditions(s, {
        // The group and every group below it: a prefix by its length, so '_' and '%' stay text.
        {"pma_lts", "left(s.ma_loai_tai_san, length(:pma_lts)) = :pma_lts"},
        // The department and using unit as of the year end.
        {"pma_pb", "s.ma_pb = :pma_pb"},
        {"pma_dvsd", "s.ma_dvsd = :pma_dvsd"},
    });
    // The record keeps each unit's assets together, in code order.
    s.sql += QStringLiteral(" ORDER BY s.ma_dv2, s.ma_tai_san");
    return s;
}

QString fileName(const std::function<int(int)>& draw)
{
    static const QString vowels = QStringLiteral("AEIOUY");
    static const QString consonants = QStringLiteral("BCDFGHJKLMNPQRSTVWXZ");
    QString name = QStringLiteral("T");
    for (int i = 0; i < 19; ++i) {
        const QString& letters = draw(2) == 0 ? vowels : consonants;
        name += letters.at(draw(int(letters.size())) % letters.size());
    }
    return name + QStringLiteral(".XLSX");
}

}  // namespace InventoryRecord

/*
 * Holds the export queries of the archive backup and its two fixed lists: the tables in export
 * order and the entry names in archive order. A query picks one unit's rows, directly by ma_dv2 or
 * through the asset the row belongs to, and puts a running number rn in front. The lists are built
 * on the first call and shared by reference afterwards. Both must name the same tables, the entry
 * being the table's fileName().
 */
#include "maintenance/BackupTables.h"

namespace {

/// The change tables follow their asset tables; wear and depreciation follow every asset.
QString changeQuery(const QString& change, const QString& asset)
{
    // The unit is looked up on the asset row. For BD_NHA and TS_NHA the condition reads
    // TS_NHA.ID=BD_NHA.ID_TS AND TS_NHA.MA_DV2=:PMA_DV2. EXISTS yields a change row once, however
    // many assets match.
    return QStringLiteral("SELECT row_number() over() AS rn,") + change
           + QStringLiteral(".* FROM ") + change + QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ") + asset
           + QStringLiteral(" WHERE ") + asset + QStringLiteral(".ID=") + change + QStringLiteral(".ID_TS AND ")
           + asset + QStringLiteral(".MA_DV2=:PMA_DV2)");
}

QString wearQuery(const QString& table)
{
    // These rows may belong to an asset of any kind, so the unit is found through TS_ALL, whose
    // key here is ID_TS and not ID.
    return QStringLiteral("SELECT row_number() over() AS rn,") + table + QStringLiteral(".* FROM ") + table
           + QStringLiteral(" WHERE EXISTS (SELECT 1 FROM TS_ALL WHERE TS_ALL.ID_TS=") + table
           + QStringLiteral(".ID_TS AND TS_ALL.MA_DV2=:PMA_DV2)");
}

}  // namespace

QString defaultBackupQuery(const QString& table)
{
    return QStringLiteral("SELECT row_number() over() AS rn, * FROM ") + table + QStringLiteral(" where ma_dv2=:pma_dv2");
}

const QVector<BackupTable>& backupTables()
{
    static const QVector<BackupTable> tables = [] {
        QVector<BackupTable> t;
        // The empty query selects the default one.
        for (const char* name : {"TS_DAT", "TS_NHA", "TS_OTO", "TS_KHAC"})
            t.append({QString::fromLatin1(name), {}, true});
        for (const char* name : {"dmpb", "dmdvts", "tl_lo_khac", "tl_lo_khac_d", "tl_lo_oto", "tl_lo_oto_d", "dc_lo_khac",
                                 "dc_lo_khac_d", "dc_lo_oto", "dc_lo_oto_d"})
            t.append({QString::fromLatin1(name), {}, false});
        // BD_DAT's text has two blanks after SELECT and one after the comma; the others none.
        t.append({QStringLiteral("BD_DAT"),
                  QStringLiteral("SELECT  row_number() over() AS rn, BD_DAT.* FROM BD_DAT WHERE EXISTS (SELECT 1 FROM "
                                 "TS_DAT WHERE TS_DAT.ID=BD_DAT.ID_TS AND TS_DAT.MA_DV2=:PMA_DV2)"),
                  false});
        t.append({QStringLiteral("BD_NHA"), changeQuery(QStringLiteral("BD_NHA"), QStringLiteral("TS_NHA")), false});
        t.append({QStringLiteral("BD_OTO"), changeQuery(QStringLiteral("BD_OTO"), QStringLiteral("TS_OTO")), false});
        t.append({QStringLiteral("BD_KHAC"), changeQuery(QStringLiteral("BD_KHAC"), QStringLiteral("TS_KHAC")), false});
        t.append({QStringLiteral("HAOMON"), wearQuery(QStringLiteral("HAOMON")), false});
        t.append({QStringLiteral("KHAUHAO"), wearQuery(QStringLiteral("KHAUHAO")), false});
        return t;
    }();
    return tables;
}

const QStringList& backupEntryOrder()
{
    // dmpb and dmdvts close the archive although they are exported right after the four asset
    // tables.
    static const QStringList order = {
        "ts_dat.data",       "ts_nha.data",     "ts_oto.data",  "ts_khac.data", "tl_lo_khac.data",
        "tl_lo_khac_d.data", "tl_lo_oto.data",  "tl_lo_oto_d.data", "dc_lo_khac.data", "dc_lo_khac_d.data",
        "dc_lo_oto.data",    "dc_lo_oto_d.data", "bd_dat.data",  "bd_nha.data",  "bd_oto.data",
        "bd_khac.data",      "haomon.data",     "khauhao.data", "dmpb.data",    "dmdvts.data"};
    return order;
}

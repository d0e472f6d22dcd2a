/*
 * Moves one unit's rows from an opened local Firebird backup to the server in two stages. Each
 * table is paired with a query that reads the unit's rows; stageTable() and stageWear() copy these
 * into "rst_" tables marked with the token m_run, and replaceUnitRows() then has a stored
 * procedure put them in place. Departments must be staged before assets and changes, because their
 * renewed identifiers are first written into those rows of the local file. discard() asks for the
 * staged rows of the same token to be removed, unless the replacement has succeeded.
 */
#include "maintenance/UnitRestore.h"

#include "maintenance/DiscBackup.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/messages/ErrorText.h"

#include "platform/data/Field.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Table.h"
#include "platform/middleware/MwError.h"

#include <QRegularExpression>
#include <QUuid>

#include <limits>

namespace {

/// The SQL state with which the server reports that removing the unit's old rows failed.
const QString RemovalFailedState = QStringLiteral("OR901");

QString unitRows(const char* table)
{
    return QStringLiteral("SELECT * FROM %1 WHERE MA_DV2 = ?").arg(QLatin1String(table));
}

// Both placeholders take the unit: a change row is read only when its asset belongs to the unit
// too. For "OTO" the query reads BD_OTO and checks ID_TS against TS_OTO.
QString changesOfUnitAssets(const char* kind)
{
    return QStringLiteral("SELECT * FROM BD_%1 WHERE MA_DV2 = ? AND ID_TS IN (SELECT ID FROM TS_%1 WHERE MA_DV2 = ?)")
        .arg(QLatin1String(kind));
}

/// A batch table's rows of the unit: a line only under a header of the unit and, when it
/// names one, an asset of the unit.
RestoreTable batchTable(const QString& table)
{
    // The ending "_D" marks a line table. "TL_LO_OTO_D" has the header table "TL_LO_OTO" and its
    // assets in TS_OTO; a line table without the ending "_OTO_D" is checked against TS_KHAC. A
    // line query has three placeholders, a header query one, and openLocal() counts them.
    const bool line = table.endsWith(QLatin1String("_D"));
    if (!line)
        return {table, QStringLiteral("ID"), QStringLiteral("ID"), QStringLiteral("SELECT * FROM %1 WHERE MA_DV2 = ?").arg(table)};
    const QString header = table.chopped(2);
    const QString assets = table.endsWith(QLatin1String("_OTO_D")) ? QStringLiteral("TS_OTO") : QStringLiteral("TS_KHAC");
    return {table, QStringLiteral("ID0"), QStringLiteral("ID0"),
            QStringLiteral("SELECT * FROM %1 WHERE MA_DV2 = ? AND ID IN (SELECT ID FROM %2 WHERE MA_DV2 = ?)"
                           " AND (ID_TS IS NULL OR ID_TS IN (SELECT ID FROM %3 WHERE MA_DV2 = ?))")
                .arg(table, header, assets)};
}

// "TS_DAT" becomes "rst_ts_dat".
QString stagingTable(const QString& table)
{
    return QStringLiteral("rst_") + table.toLower();
}

}  // namespace

const QVector<RestoreTable>& restoreTables()
{
    // Built once, on the first call. The order is binding: DMPB stands before the TS_ and BD_
    // tables because stageTable() rewrites their ID_PB in the file once the departments are
    // renumbered, and rows sent earlier would keep the old value.
    static const QVector<RestoreTable> tables = [] {
        QVector<RestoreTable> t = {
            {QStringLiteral("DMCLK"), QStringLiteral("MA_DV2;MA_HIEU"), {}, unitRows("DMCLK")},
            {QStringLiteral("DMDVTS"), QStringLiteral("MA_DV2;MA_HIEU"), {}, unitRows("DMDVTS")},
            // A department row is found by its catalog key: its ID may be empty in the file.
            {QStringLiteral("DMPB"), QStringLiteral("MA_DV2;MA_HIEU"), QStringLiteral("ID"), unitRows("DMPB")},
            {QStringLiteral("SYSVAR"), QStringLiteral("ID"), QStringLiteral("ID"), unitRows("SYSVAR")},
            {QStringLiteral("TS_DAT"), QStringLiteral("ID"), QStringLiteral("ID"), unitRows("TS_DAT")},
            {QStringLiteral("TS_NHA"), QStringLiteral("ID"), QStringLiteral("ID"), unitRows("TS_NHA")},
            {QStringLiteral("TS_OTO"), QStringLiteral("ID"), QStringLiteral("ID"), unitRows("TS_OTO")},
            {QStringLiteral("TS_KHAC"), QStringLiteral("ID"), QStringLiteral("ID"), unitRows("TS_KHAC")},
        };
        // The batch vouchers come before the changes: their new identifiers reach the change
        // rows they own in the file before those rows are sent.
        for (const QString& name : batchVoucherTables())
            t.append(batchTable(name));
        t += QVector<RestoreTable>{
            {QStringLiteral("BD_DAT"), QStringLiteral("ID0"), QStringLiteral("ID0"), changesOfUnitAssets("DAT")},
            {QStringLiteral("BD_NHA"), QStringLiteral("ID0"), QStringLiteral("ID0"), changesOfUnitAssets("NHA")},
            {QStringLiteral("BD_OTO"), QStringLiteral("ID0"), QStringLiteral("ID0"), changesOfUnitAssets("OTO")},
            {QStringLiteral("BD_KHAC"), QStringLiteral("ID0"), QStringLiteral("ID0"), changesOfUnitAssets("KHAC")},
        };
        return t;
    }();
    return tables;
}

const RestoreTable& restoreDepreciationTable()
{
    // Ownership is checked through TS_ALL, not through one TS_ table per kind as in the BD_
    // queries. The two placeholders both take the unit.
    static const RestoreTable depreciation{
        QStringLiteral("KHAUHAO"), QStringLiteral("ID0"), QStringLiteral("ID0"),
        QStringLiteral("SELECT * FROM KHAUHAO WHERE MA_DV2 = ? AND ID_TS IN (SELECT ID_TS FROM TS_ALL WHERE MA_DV2 = ?)")};
    return depreciation;
}

const RestoreTable& restoreWearTable()
{
    static const RestoreTable wear{
        QStringLiteral("HAOMON"), QStringLiteral("ID0"), QStringLiteral("ID0"),
        QStringLiteral("SELECT * FROM HAOMON WHERE MA_DV2 = ? AND ID_TS IN (SELECT ID_TS FROM TS_ALL WHERE MA_DV2 = ?)")};
    return wear;
}

std::optional<qint64> LargestIdOf(const QVariant& value)
{
    // MAX over empty tables yields NULL, which means no identifier rather than zero.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        // A larger unsigned value would turn negative in the signed conversion, so it is refused.
        if (v > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(v);
    }
    default:
        break;
    }
    // Decimals, doubles and texts: only a whole number that fits.
    static const QRegularExpression whole(QStringLiteral("^\\s*([-+]?\\d+)(?:\\.0*)?\\s*$"));
    // "42", "42." and "42.000" give 42, while "42.5" and "4.2E3" do not match. Only the digits
    // before the point are captured and converted.
    const QRegularExpressionMatch m = whole.match(value.toString());
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern does not limit the number of digits; a value beyond 64 bits is caught here
    // through ok.
    const qint64 v = m.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// The run token is drawn once per object, and staging, replacement and removal all use it. The
// local connection is held by reference and must outlive this object.
UnitRestore::UnitRestore(orv::fb::Connection& local, QString unit, CopyContext context)
    : m_local(local), m_unit(std::move(unit)), m_context(std::move(context)),
      m_run(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

UnitRestore::~UnitRestore() = default;

void UnitRestore::log(const QString& line) const
{
    if (m_context.log)
        m_context.log(line);
}

bool UnitRestore::isBackupOfUnit() const
{
    const auto rows = m_local.query(QStringLiteral("SELECT COUNT(*) FROM DMDV WHERE MA_DV2 = ?"), {m_unit});
    return !rows.rows.empty() && rows.rows.at(0).at(0).toLongLong() > 0;
}

QVector<QPair<QString, qint64>> UnitRestore::rowsLeftOut() const
{
    QVector<QPair<QString, qint64>> out;
    // The unit is bound once for each placeholder; the plain count of a table passes 0 and binds
    // nothing.
    auto count = [this](const QString& sql, int params) {
        const auto rows = m_local.query(sql, QVariantList(params, m_unit));
        return rows.rows.empty() ? qint64(0) : rows.rows.at(0).at(0).toLongLong();
    };
    QVector<RestoreTable> tables = restoreTables();
    tables << restoreWearTable() << restoreDepreciationTable();
    for (const RestoreTable& t : tables) {
        // With 120 rows in HAOMON and 117 returned by its restore query, the result holds HAOMON
        // with 3. Wrapping localQuery itself keeps this check in step with what the staging reads.
        const qint64 all = count(QStringLiteral("SELECT COUNT(*) FROM ") + t.table, 0);
        const qint64 read = count(QStringLiteral("SELECT COUNT(*) FROM (") + t.localQuery + QStringLiteral(")"),
                                  int(t.localQuery.count(QLatin1Char('?'))));
        if (all > read)
            out.append({t.table, all - read});
    }
    return out;
}

void UnitRestore::raiseSequence()
{
    log(QStringLiteral("Đang lấy ID..."));
    try {
        // GEN_ID with step 0 reads the generator without advancing it. The stored maxima are taken
        // as well, since rows may carry identifiers above the generator's value.
        const auto local = m_local.query(QStringLiteral(
            "SELECT MAX(MAXID) FROM (SELECT GEN_ID(G_ID, 0) AS MAXID FROM RDB$DATABASE"
            " UNION ALL SELECT MAX(ID_TS) FROM TS_ALL UNION ALL SELECT MAX(ID0) FROM BD_ALL"
            " UNION ALL SELECT MAX(ID0) FROM HAOMON UNION ALL SELECT MAX(ID) FROM DMPB"
            " UNION ALL SELECT MAX(ID0) FROM KHAUHAO UNION ALL SELECT MAX(ID) FROM TL_LO_KHAC"
            " UNION ALL SELECT MAX(ID0) FROM TL_LO_KHAC_D UNION ALL SELECT MAX(ID) FROM TL_LO_OTO"
            " UNION ALL SELECT MAX(ID0) FROM TL_LO_OTO_D UNION ALL SELECT MAX(ID) FROM DC_LO_KHAC"
            " UNION ALL SELECT MAX(ID0) FROM DC_LO_KHAC_D UNION ALL SELECT MAX(ID) FROM DC_LO_OTO"
            " UNION ALL SELECT MAX(ID0) FROM DC_LO_OTO_D)"));
        const QVariant raw = local.rows.empty() ? QVariant() : local.rows.at(0).at(0);
        const std::optional<qint64> localMax = LargestIdOf(raw);
        if (!localMax) {
            // NULL means the file has no identifier to compare and passes silently; only a value
            // that is present but unusable is logged.
            if (!raw.isNull())
                log(QStringLiteral("ID lớn nhất của file sao lưu không hợp lệ: ") + raw.toString());
            return;
        }
        ClientQuery server(QStringLiteral("qdGetMAXIDSV"));
        TSDMDF->Attach(server);
        // PostgreSQL's greatest() skips NULL arguments, so an empty table does not hide the maxima
        // of the others.
        server.setSql(QStringLiteral(
            "SELECT greatest((SELECT last_value FROM g_id), (SELECT max(id_ts) FROM ts_all), (SELECT max(id0) FROM bd_all),"
            " (SELECT max(id0) FROM haomon), (SELECT max(id0) FROM khauhao), (SELECT max(id) FROM dmpb)) AS maxid"));
        server.open();
        const qint64 serverMax = server.fieldByName(QStringLiteral("MAXID")).asLargeInt();
        server.close();
        // The sequence is only ever moved up. With a file maximum of 900 and 1200 on the server
        // nothing happens; with 1500 in the file it is set to 1500. Lowering it could hand out
        // identifiers already in use.
        if (serverMax >= *localMax)
            return;
        ClientStoredProc setServId(QStringLiteral("SetServID"));
        TSDMDF->Attach(setServId);
        setServId.procedureName = QStringLiteral("@SETSVRSEQID");
        setServId.params().add(QStringLiteral("PNEWVALUE"));
        setServId.params().param(QStringLiteral("PNEWVALUE")).setValue(*localMax);
        setServId.execProc();
    } catch (...) {
        log(ErrorText(std::current_exception()));
    }
}

void UnitRestore::copyToStaging(orv::data::Dataset& source, const RestoreTable& t, bool renumber)
{
    ClientQuery staging(QStringLiteral("qdTable"));
    TSDMDF->Attach(staging);
    // The false condition fetches the columns but no rows: this dataset serves only for appending.
    staging.setSql(QStringLiteral("SELECT * FROM ") + stagingTable(t.table) + QStringLiteral(" WHERE false"));
    staging.updateTableName = stagingTable(t.table);
    staging.keyFields = t.localKey;
    // Set as the row is saved, after the copy: a column of that name in the file cannot
    // move a row into another run.
    const QString run = m_run;
    staging.on.beforePost = [run](orv::data::Dataset& ds) { ds.fieldByName(QStringLiteral("RST_RUN")).setValue(run); };
    staging.open();
    // CopyAllRows() sends the rows in batches as it goes, so an error halfway can leave earlier
    // batches on the server. That is why a failed run needs discard().
    CopyAllRows(source, staging, renumber, t.renumberField, m_context);
    staging.resolve();
}

QHash<QString, QVariant> UnitRestore::departmentIds() const
{
    // Should two rows share a code, the one read last wins.
    QHash<QString, QVariant> ids;
    for (const auto& row : m_local.query(QStringLiteral("SELECT MA_HIEU, ID FROM DMPB WHERE MA_DV2 = ?"), {m_unit}).rows)
        ids.insert(row.at(0).toString(), row.at(1));
    return ids;
}

void UnitRestore::moveDepartmentReferences(const QHash<QString, QVariant>& before)
{
    // Old and new identifiers are matched through the department code, which the renumbering
    // leaves alone. If "KT" went from 7 to 5001, rows of the unit with ID_PB 7 get 5001. A new
    // identifier must not equal an old one still waiting in this loop, or rows already moved would
    // be moved again.
    const QHash<QString, QVariant> after = departmentIds();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QVariant renumbered = after.value(it.key());
        // A NULL identifier is skipped because no row can match it by equality, and an unchanged
        // one needs no update.
        if (it.value().isNull() || renumbered == it.value())
            continue;
        for (const char* table : {"TS_DAT", "TS_NHA", "TS_OTO", "TS_KHAC", "BD_DAT", "BD_NHA", "BD_OTO", "BD_KHAC"})
            m_local.execute(QStringLiteral("UPDATE %1 SET ID_PB = ? WHERE MA_DV2 = ? AND ID_PB = ?").arg(QLatin1String(table)),
                            {renumbered, m_unit, it.value()});
    }
    m_local.commitRetaining();
}

void UnitRestore::openLocal(orv::fb::Table& table, const RestoreTable& t)
{
    // A transaction already running is reused. The staging methods commit with commitRetaining(),
    // which in Firebird keeps the transaction context alive.
    if (!m_local.inTransaction())
        m_local.startTransaction();
    table.tableName = t.table;
    table.keyFields = t.localKey;
    table.sql = t.localQuery;
    // One copy of the unit per question mark, so localQuery must not contain that character for
    // anything but a placeholder, nor a placeholder for another value.
    table.params = QVariantList(t.localQuery.count(QLatin1Char('?')), m_unit);
    table.open();
}

void UnitRestore::stageTable(const RestoreTable& t)
{
    // Assets and changes name their department by its identifier, which the copy renews.
    const bool departments = t.table == QLatin1String("DMPB");
    // Must be read before the copy: CopyAllRows() overwrites ID in the file, and the old values
    // are needed to find the referring rows.
    const QHash<QString, QVariant> before = departments ? departmentIds() : QHash<QString, QVariant>();
    log(QStringLiteral("Đang phục hồi bảng ") + t.table + QStringLiteral("..."));
    orv::fb::Table tBK(m_local, QStringLiteral("tBK"));
    openLocal(tBK, t);
    log(QStringLiteral("Đang nhận dữ liệu vào SERVER bảng ") + t.table + QStringLiteral("..."));
    // An empty renumberField, as for DMCLK and DMDVTS, leaves the file's rows unedited and only
    // copies them.
    copyToStaging(tBK, t, !t.renumberField.isEmpty());
    m_local.commitRetaining();
    if (departments)
        moveDepartmentReferences(before);
}

void UnitRestore::stageWear()
{
    const RestoreTable& t = restoreWearTable();
    log(QStringLiteral("Đang phục hồi bảng HAOMON..."));
    orv::fb::Table qHAOMON(m_local, QStringLiteral("qHAOMON"));
    openLocal(qHAOMON, t);
    // Unlike stageTable(), this numbers all rows in a pass of their own and commits them to the
    // file before any is sent.
    for (qHAOMON.first(); !qHAOMON.eof(); qHAOMON.next()) {
        const qint64 id = m_context.newId();
        qHAOMON.edit();
        qHAOMON.fieldByName(t.renumberField).setValue(id);
        qHAOMON.post();
    }
    m_local.commitRetaining();
    // The numbering pass ended behind the last row. The copy is told not to renumber, as the rows
    // already carry their new identifiers.
    qHAOMON.first();
    copyToStaging(qHAOMON, t, false);
}

void UnitRestore::replaceUnitRows()
{
    ClientStoredProc restore(QStringLiteral("pdPhucHoiDV"));
    TSDMDF->Attach(restore);
    restore.procedureName = QStringLiteral("@PHUCHOIDV");
    restore.params().add(QStringLiteral("PRUN"));
    restore.params().add(QStringLiteral("PMA_DV2"));
    restore.params().param(QStringLiteral("PRUN")).setValue(m_run);
    restore.params().param(QStringLiteral("PMA_DV2")).setValue(m_unit);
    // Only the one SQL state is turned into RemovalFailed, so a caller can tell a failed removal
    // from other server errors, which pass on unchanged.
    try {
        restore.execProc();
    } catch (const orv::mw::MwError& e) {
        if (e.sqlState() == RemovalFailedState)
            throw RemovalFailed(e.what());
        throw;
    }
    // Reached only when the procedure returned without an error; from here on discard() does
    // nothing.
    m_replaced = true;
}

void UnitRestore::discard()
{
    if (m_replaced)
        return;
    // Errors end here so that cleaning up after a failure does not replace the error that led to
    // it.
    try {
        ClientStoredProc drop(QStringLiteral("pdHuyPhucHoiDV"));
        TSDMDF->Attach(drop);
        drop.procedureName = QStringLiteral("@HUYPHUCHOIDV");
        drop.params().add(QStringLiteral("PRUN"));
        drop.params().add(QStringLiteral("PMA_DV2"));
        drop.params().param(QStringLiteral("PRUN")).setValue(m_run);
        drop.params().param(QStringLiteral("PMA_DV2")).setValue(m_unit);
        drop.execProc();
    } catch (...) {
        log(ErrorText(std::current_exception()));
    }
}

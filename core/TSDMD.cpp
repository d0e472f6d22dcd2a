/*
 * Builds and holds the client side of the run: a connection pool, one client on top of it, and the
 * shared datasets that all send their requests through that client. The constructor loads the
 * settings, makes the pool from them, describes the datasets and tries to create the embedded
 * server; rows arrive only later. Logon picks the remote or embedded server, opens a session and
 * copies the reply into the M_ fields, from which the catalogs take their unit when they open. The
 * identifier and system-variable services reuse two datasets under one recursive mutex. The
 * destructor unwinds in the opposite direction: datasets, session, pool, server.
 */
#include "core/TSDMD.h"

#include "core/InstallationSettings.h"
#include "core/OrvakezApplication.h"
#include "core/ServerFile.h"
#include "core/server/SvMain.h"

#include "framework/client/MiddlewareLogon.h"
#include "framework/messages/MsgBox.h"
#include "framework/utility/Zkutility.h"
#include "platform/data/widgets/DbDateEdit.h"

#include <QDate>
#include <QMutexLocker>
#include <QSettings>

#include <initializer_list>
#include <stdexcept>
#include <utility>

// Set by the first module constructed and cleared only by that same module's destructor, so a
// second module neither replaces it nor resets it.
TTSDMDF* TSDMDF = nullptr;

namespace {

using Labels = std::initializer_list<std::pair<const char*, const char*>>;

/// Gives the named fields their captions each time the dataset opens, and hides the others
/// (the unit, identifiers, ordering columns): a lookup window over the catalog shows the
/// captioned columns only. Hidden fields are still read and located by name.
void labelFields(ClientQuery& query, Labels labels)
{
    // The pairs are copied into a QVector that the handler captures by value, because the array
    // behind an initializer_list is gone by the time a dataset opens.
    QVector<std::pair<QString, QString>> list;
    for (const auto& [name, label] : labels)
        list.append({QString::fromUtf8(name), QString::fromUtf8(label)});
    query.on.afterOpen = [list](orv::data::Dataset& ds) {
        // Everything is hidden first, then the listed fields are shown again, so a column added to
        // a table later stays hidden until it gets a caption. A listed name that the result lacks
        // is skipped.
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.field(i)->visible = false;
        for (const auto& [name, label] : list)
            if (orv::data::Field* f = ds.findField(name)) {
                f->setDisplayLabel(label);
                f->visible = true;
            }
        // The grids lay their columns out again for the captions and visibility set here.
        ds.disableControls();
        ds.enableControls();
    };
}

// Stores the SQL, key fields and update table. Parameter values come from elsewhere: a beforeOpen
// handler, a master link or the code that opens the query.
void setUp(ClientQuery& query, const char* sql, const char* keyFields = "", const char* table = "")
{
    query.setSql(QString::fromUtf8(sql));
    query.keyFields = QString::fromUtf8(keyFields);
    query.updateTableName = QString::fromUtf8(table);
}

}  // namespace

QString TTSDMDF::LogonFailedText()
{
    return QStringLiteral("Lỗi kết nối máy chủ");
}

TTSDMDF::TTSDMDF(const QString& path, const QString& settingsFile, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TSDMDF"));
    M_Nam = qint16(QDate::currentDate().year());
    M_Tmp = TempDir();
    M_MA_DV2.clear();
    appPath = path.isEmpty() ? AppDir() : AddBackslash(path);
    m_settingsFile = settingsFile.isEmpty() ? InstallationSettingsFile(appPath) : settingsFile;
    // The settings have to be loaded before the pool, whose options are derived from them; a load
    // that throws ends construction here.
    m_mwSettings = orv::mw::MiddlewareSettings::load(m_settingsFile);
    {
        QSettings settings(m_settingsFile, QSettings::IniFormat);
        PublicServerAddress = settings.value(QStringLiteral("logon/public_server")).toString().trimmed();
    }
    m_pool = std::make_unique<orv::mw::ClientConnectionPool>(orv::mw::ClientOptions::fromSettings(m_mwSettings));
    kbmMWSimpleClient1.setPool(m_pool.get());

    qMDS.DbServer = TDbServer::sZDBC;
    qMDS.TransportStreamFormat = &streamFm;
    qMDS.Client = &kbmMWSimpleClient1;
    qMDS.ConnectionPool = m_pool.get();
    qMDS.ConnectionWaitTimeout = 0;

    // Runs after the client has its pool, because each dataset is handed that client.
    setUpDatasets();
    GetserverParmeter();
    // A workstation that only works remotely needs no database settings: without them the
    // embedded server is made when a local-mode logon needs it, and that logon fails.
    try {
        createServer();
    } catch (const std::exception& e) {
        qWarning("Embedded server not available: %s", e.what());
    }
    if (!TSDMDF)
        TSDMDF = this;
    // Two-digit years typed into date boxes take the working year's century.
    orv::data::DbDateEdit::setWorkingYearSource([] { return TSDMDF ? int(TSDMDF->M_Nam) : 0; });
}

TTSDMDF::~TTSDMDF()
{
    // Datasets close and the session logs off while the pool and the server still work. In local
    // mode the pooled connections are then dropped before Stop, since the pool was given a pointer
    // to that server. Deleting fSvr here ends the server while the module's members still exist.
    closeClientQueries();
    MiddlewareLogon::logoff(Connection());
    if (SERVLOCAL && fSvr) {
        m_pool->clear();
        fSvr->Stop();
    }
    delete fSvr;
    fSvr = nullptr;
    if (TSDMDF == this)
        TSDMDF = nullptr;
}

void TTSDMDF::createServer()
{
    // Safe to call repeatedly: an existing server is kept. If the constructor throws, fSvr stays
    // null, so the next local-mode logon tries again.
    if (fSvr)
        return;
    fSvr = new TMainForm2(m_settingsFile, this);
    fSvr->AppPath = appPath;
}

// Each call returns a new small struct, but all of them point at the same client and so share its
// pool and session. The wait is 3000 ms, that is 3 seconds.
QueryConnection TTSDMDF::Connection()
{
    QueryConnection c;
    c.client = &kbmMWSimpleClient1;
    c.waitMs = 3000;
    return c;
}

void TTSDMDF::Attach(ClientQuery& query)
{
    query.connection = Connection();
}

void TTSDMDF::Attach(ClientStoredProc& proc)
{
    proc.connection = Connection();
}

QVector<ClientQuery*> TTSDMDF::ClientQueries()
{
    // This list drives both the attaching in setUpDatasets and the closing at shutdown. A new
    // ClientQuery member left out of it would get no connection and would not be closed; the
    // stored procedures are attached separately.
    return {&qDonviInfo, &qUserInfo, &qdUMenu, &UMENU, &qdUSERS, &qClientQuery, &qdSysvar,
            &qdDMTINH, &qdDMHUYEN, &qdDMXA, &qdDMCDANH, &qdDMNUOC, &qdDMDVTS, &qdDMCLK,
            &qdDMDVCD, &qdDmpb, &qdDMLD, &qdDMNHANXE, &qdDMLTS, &qdDMDT1, &qdDmdt2, &qdDMLL,
            &qdDMLLE, &qdDmNccdc, &qdDmNccdc2, &qdDmNccdcE, &qdDmCCDC, &qdTINHHAOMON};
}

void TTSDMDF::setUpDatasets()
{
    for (ClientQuery* q : ClientQueries())
        Attach(*q);
    Attach(pdTINHHAOMON);
    Attach(pdXOAHAOMON);

    setUp(qDonviInfo, "select * from dmdv where ma_Dv2=:pma_dv2");
    // The application role may not read USERPASS, so the user's columns are named.
    setUp(qUserInfo, "select userid, ma_dv2, username, ho_ten, useradmin, usergroup, dev from USERS "
                     "where ma_Dv2=:pma_dv2 and USERNAME=:PUSERNAME");
    setUp(qdUMenu, "select * from UMENU WHERE USERID=:PUSERID order by ID", "USERID;ID", "UMENU");
    setUp(UMENU, "select * from UMENU WHERE USERID=:PUSERID order by ID", "ID");
    setUp(qdUSERS, "SELECT userid, ma_dv2, username, ho_ten, useradmin, usergroup, dev FROM USERS "
                   "WHERE MA_DV2=:PMA_DV2 ORDER BY USERNAME", "USERID", "USERS");
    setUp(qdSysvar, "select * from SYSVAR WHERE MA_DV2=:PMA_DV2 order by VARNAME", "ID", "SYSVAR");
    setUp(qdDMTINH, "select * from DMTINH order by MA_TINH");
    labelFields(qdDMTINH, {{"ma_tinh", "Mã tỉnh"}, {"ten_tinh", "Tên tỉnh"}});
    setUp(qdDMHUYEN, "select * from DMHUYEN WHERE MA_TINH=:MA_TINH order by MA_HUYEN", "", "DMHUYEN");
    labelFields(qdDMHUYEN, {{"ma_huyen", "Mã huyện"}, {"ten_huyen", "Tên huyện"}});
    // Province, district and commune form a chain: the current province's MA_TINH fills the
    // district query's parameter, and the current district's MA_HUYEN fills the commune query's
    // below.
    qdDMHUYEN.setMaster(&qdDMTINH, QStringLiteral("MA_TINH"), QStringLiteral("MA_TINH"),
                        orv::data::MasterLinkMode::Requery);
    setUp(qdDMXA, "select * from DMXA WHERE MA_HUYEN=:MA_HUYEN order by MA_XA");
    labelFields(qdDMXA, {{"ma_xa", "Mã xã"}, {"ten_xa", "Tên xã phường"}});
    qdDMXA.setMaster(&qdDMHUYEN, QStringLiteral("MA_HUYEN"), QStringLiteral("MA_HUYEN"),
                     orv::data::MasterLinkMode::Requery);
    setUp(qdDMCDANH, "select * from DMCDANH order by MA_HIEU");
    labelFields(qdDMCDANH, {{"ma_hieu", "Mã chức danh"}, {"ten_hieu", "Tên chức danh"}});
    setUp(qdDMNUOC, "select * from DMNUOC order by STT");
    labelFields(qdDMNUOC, {{"ma_hieu", "Mã nước"}, {"ten_hieu", "Tên nước"}});
    setUp(qdDMDVTS, "select * from DMDVTS WHERE MA_DV2=:PMA_DV2 order by MA_HIEU ", "MA_DV2;MA_HIEU", "DMDVTS");
    labelFields(qdDMDVTS, {{"ma_hieu", "Mã đơn vị sử dụng"}, {"ten_hieu", "Tên đơn vị sử dụng"}});
    setUp(qdDMCLK, "select * from DMCLK WHERE MA_DV2=:PMA_DV2 order by MA_HIEU ", "MA_DV2,MA_HIEU", "DMCLK");
    labelFields(qdDMCLK, {{"ma_hieu", "Mã CLK"}, {"ten_hieu", "Tên CLK"}});
    // Walks down from one unit through MA_ME. With B under A and C under B, starting at A gives A
    // at LV 0, B at LV 1 and C at LV 2 with SEEN holding A, B, C. The final ORDER BY 3 sorts by
    // unit code, not by level. The code and name are renamed to MA_HIEU and TEN_HIEU like the
    // other catalogs.
    setUp(qdDMDVCD,
          // SEEN holds the units already listed, so a cycle in MA_ME ends the walk.
          "WITH RECURSIVE DVFULL(LV, MA_DVCT, MA_DV2, TEN_DV2, SEEN) AS (\n"
          "  SELECT 0, MA_ME, MA_DV2, TEN_DV2, ARRAY[MA_DV2]::VARCHAR[] FROM DMDV WHERE MA_DV2 = :pma_dv2\n"
          "  UNION ALL\n"
          "  SELECT F.LV + 1, D.MA_ME, D.MA_DV2, D.TEN_DV2, F.SEEN || D.MA_DV2\n"
          "  FROM DMDV D JOIN DVFULL F ON D.MA_ME = F.MA_DV2 WHERE D.MA_DV2 <> ALL (F.SEEN))\n"
          "SELECT LV, MA_DVCT, MA_DV2 AS MA_HIEU, TEN_DV2 AS TEN_HIEU FROM DVFULL ORDER BY 3");
    labelFields(qdDMDVCD, {{"ma_hieu", "Mã đơn vị cấp dưới"}, {"ten_hieu", "Tên đơn vị cấp dưới"}});
    setUp(qdDmpb, "select * from DMPB WHERE MA_DV2=:PMA_DV2 order by MA_HIEU ", "MA_DV2;MA_HIEU", "DMPB");
    labelFields(qdDmpb, {{"ma_hieu", "Mã phòng ban"}, {"ten_hieu", "Tên phòng ban"}});
    setUp(qdDMLD, "select * from DMLD order by MA_HIEU", "MA_HIEU", "DMLD");
    labelFields(qdDMLD, {{"ma_hieu", "Mã lý do"}, {"ten_hieu", "Tên lý do"}});
    setUp(qdDMNHANXE, "select * from DMNHANXE order by MA_HIEU", "MA_HIEU");
    labelFields(qdDMNHANXE, {{"ma_hieu", "Mã nhãn hiệu"}, {"ten_hieu", "Tên nhãn hiệu"}});
    setUp(qdDMLTS, "SELECT *\nFROM dmlts\nWHERE phan_loai =:pphan_loai\nORDER BY ma_hieu", "PHAN_LOAI;MA_HIEU", "DMLTS");
    labelFields(qdDMLTS, {{"ma_hieu", "Mã loại TS"}, {"ten_hieu", "Tên loại tài sản"}});
    setUp(qdDMDT1, "select * from dmdt1 WHERE ma_dv2=:pma_dv2 order by ma_hieu", "ma_dv2;ma_hieu", "dmdt1");
    labelFields(qdDMDT1, {{"ma_hieu", "Mã đối tượng"}, {"ten_hieu", "Tên đối tượng"}});
    setUp(qdDmdt2, "select * from dmdt2 WHERE ma_dv2=:pma_dv2 order by ma_hieu", "ma_dv2;ma_hieu", "dmdt2");
    labelFields(qdDmdt2, {{"ma_hieu", "Mã đối tượng"}, {"ten_hieu", "Tên đối tượng"}});
    setUp(qdDMLL, "select * from dmll  order by ma_hieu", "MA_HIEU", "dmll");
    labelFields(qdDMLL, {{"ma_hieu", "Mã lực lượng"}, {"ten_hieu", "Tên lực lượng"}, {"chitiet", "Chi tiết"}});
    setUp(qdDMLLE, "select * from dmll where chitiet='C'  order by ma_hieu", "MA_HIEU", "dmll");
    labelFields(qdDMLLE, {{"ma_hieu", "Mã lực lượng"}, {"ten_hieu", "Tên lực lượng"}, {"chitiet", "Chi tiết"}});
    const Labels groupLabels{{"ma_hieu", "Mã nhóm CCDC"}, {"ten_hieu", "Tên nhóm CCDC"}, {"chitiet", "Chi tiết"}};
    // Mind the names: here the plain qdDmNccdc is the one limited to chitiet='C', while qdDmNccdc2
    // and qdDmNccdcE read all groups of the unit. For dmll above it is the other way round, with
    // the limit on qdDMLLE.
    setUp(qdDmNccdc, "select * from dmnccdc WHERE ma_dv2=:pma_dv2 and  chitiet='C' order by ma_hieu",
          "ma_dv2;ma_hieu", "dmnccdc");
    labelFields(qdDmNccdc, groupLabels);
    setUp(qdDmNccdc2, "select * from dmnccdc where ma_dv2=:pma_dv2 order by ma_hieu", "ma_hieu", "dmnccdc");
    labelFields(qdDmNccdc2, groupLabels);
    setUp(qdDmNccdcE, "select * from dmnccdc WHERE ma_dv2=:pma_dv2 order by ma_hieu", "ma_dv2;ma_hieu", "dmnccdc");
    labelFields(qdDmNccdcE, groupLabels);
    // The left join keeps an item whose group code has no match; its ten_nhom is then null. That
    // column comes from dmnccdc, while the update table is dmccdc.
    setUp(qdDmCCDC,
          "select dmccdc.*, dmnccdc.ten_hieu as ten_nhom from dmccdc\n"
          "left join dmnccdc on dmnccdc.ma_dv2 = dmccdc.ma_dv2 and dmnccdc.ma_hieu = dmccdc.ma_nhom\n"
          "where dmccdc.ma_dv2 = :pma_dv2 order by dmccdc.ma_hieu",
          "ma_dv2;ma_hieu", "dmccdc");
    labelFields(qdDmCCDC, {{"ma_nhom", "Nhóm CCDC"}, {"ma_hieu", "Mã CCDC"}, {"ten_hieu", "Tên CCDC"},
                           {"dvt", "Đơn vị tính"}, {"ten_nhom", "Tên nhóm CCDC"}});
    setUp(qdTINHHAOMON, "select * from PTINHHAOMON(:PNGAY)");

    pdTINHHAOMON.procedureName = QStringLiteral("@TINHHAOMON");
    pdTINHHAOMON.params().add(QStringLiteral("PNGAY"));
    pdTINHHAOMON.params().add(QStringLiteral("PMA_DV2"));
    pdXOAHAOMON.procedureName = QStringLiteral("@XOAHAOMON");
    pdXOAHAOMON.params().add(QStringLiteral("PNAM"));
    pdXOAHAOMON.params().add(QStringLiteral("PMA_DV2"));

    // These catalogs always show the current unit's rows.
    const auto currentUnit = [this](orv::data::Dataset& ds) {
        static_cast<ClientQuery&>(ds).params().param(QStringLiteral("PMA_DV2")).setAsString(M_MA_DV2);
    };
    for (ClientQuery* q : {&qdDMDVTS, &qdDmpb, &qdDMDT1, &qdDmdt2, &qdDmNccdc, &qdDmCCDC, &qdDmNccdc2})
        q->on.beforeOpen = currentUnit;
}

void TTSDMDF::closeClientQueries()
{
    for (ClientQuery* q : ClientQueries()) {
        // Each close has its own try, so one failure does not keep the rest open. The destructor
        // calls this, and an exception escaping from there would end the process.
        try {
            q->close();
        } catch (const std::exception& e) {
            qWarning("Closing %s failed: %s", qPrintable(q->objectName()), e.what());
        }
    }
}

bool TTSDMDF::GetserverParmeter()
{
    const ServerFile file = ServerFile::Read(appPath);
    // Taken over before the check, yet it is false for a broken file, because Read sets localhost
    // only when the file is absent.
    localhost = file.localhost;
    if (file.broken) {
        serverip.clear();
        serverpath.clear();
        Attention(ServerFile::BrokenMessage());
        TerminateApplication();
        return false;
    }
    serverip = file.serverip;
    serverpath = file.serverpath;
    return true;
}

qint64 TTSDMDF::GetAutoInc(const QString& seq)
{
    // The lock covers the whole close, set, open and read sequence, as other services put their
    // own SQL into the same dataset. The sequence name travels as a text parameter and the
    // database casts it to regclass, so it is never pasted into the SQL. PostgreSQL does not take
    // a nextval back on rollback, so unused values leave gaps.
    QMutexLocker lock(&m_serviceMutex);
    qClientQuery.close();
    qClientQuery.setSql(QStringLiteral("SELECT nextval(CAST(CAST(:pseq AS text) AS regclass)) as ID"));
    qClientQuery.params().param(QStringLiteral("pseq")).setAsString(seq);
    qClientQuery.open();
    const qint64 value = qClientQuery.field(0)->asLargeInt();
    qClientQuery.close();
    return value;
}

qint64 TTSDMDF::GetID(const QString& pSeqName)
{
    QMutexLocker lock(&m_serviceMutex);
    const QString name = WideLower(pSeqName);
    qClientQuery.close();
    qClientQuery.setSql(QStringLiteral("SELECT nextval(CAST(CAST(:pseq AS text) AS regclass))"));
    qClientQuery.params().param(QStringLiteral("pseq")).setAsString(name);
    qClientQuery.open();
    const qint64 value = qClientQuery.field(0)->asLargeInt();
    qClientQuery.close();
    // A sequence value of 0 is returned as 1, keeping 0 out of the identifiers; 57 stays 57.
    return value == 0 ? 1 : value;
}

qint64 TTSDMDF::GetMAXTS(int fLOAI_TS, const QString& fMA_LTS)
{
    Q_UNUSED(fMA_LTS);
    QMutexLocker lock(&m_serviceMutex);
    // The table name has to be part of the SQL text, so it is chosen from four literals and no
    // caller's string gets in: 2 gives ts_nha, 7 gives ts_khac.
    const char* table = fLOAI_TS == 1 ? "ts_dat" : fLOAI_TS == 2 ? "ts_nha" : fLOAI_TS == 3 ? "ts_oto" : "ts_khac";
    qClientQuery.close();
    // Closes the dataset on each way out, including an exception from open. It swallows errors
    // because throwing during unwinding would end the process. Being declared after the lock, it
    // runs before the mutex is released, and the return value has been read by then.
    struct Closer {
        ClientQuery& q;
        ~Closer() { try { q.close(); } catch (...) {} }
    } closer{qClientQuery};
    qClientQuery.setSql(QStringLiteral("select max(ma_ts0) as maxma from %1 where ma_dv2=:pma_dv2 and ma_ts0 is not null")
                            .arg(QLatin1String(table)));
    qClientQuery.params().param(QStringLiteral("PMA_DV2")).setAsString(M_MA_DV2);
    qClientQuery.open();
    // max() over no rows still returns one row, holding null, so the null test is what catches a
    // unit without assets.
    if (qClientQuery.isEmpty() || qClientQuery.fieldCount() == 0 || qClientQuery.field(0)->isNull())
        return 0;
    return qClientQuery.field(0)->asLargeInt();
}

void TTSDMDF::OpenSYSVAR()
{
    QMutexLocker lock(&m_serviceMutex);
    // An open dataset is reused, so a series of lookups costs one request; the rows are those read
    // at opening until something closes it.
    if (qdSysvar.isActive())
        return;
    qdSysvar.params().param(QStringLiteral("PMA_DV2")).setAsString(M_MA_DV2);
    qdSysvar.open();
}

void TTSDMDF::GetSysvar(const QString& Value, QString& TraLai)
{
    // OpenSYSVAR takes the same mutex again, which works only because it is recursive. The lock is
    // held until the value is copied, since another caller's locate would move the current row.
    QMutexLocker lock(&m_serviceMutex);
    OpenSYSVAR();
    qdSysvar.first();
    // A variable that is not found and one stored with an empty value both give an empty string,
    // so the caller cannot tell them apart.
    if (qdSysvar.locate(QStringLiteral("VARNAME"), Value))
        TraLai = qdSysvar.fieldByName(QStringLiteral("VARVALUE")).asString();
    else
        TraLai.clear();
}

QString TTSDMDF::GetSysvar(const QString& Value)
{
    QString result;
    GetSysvar(Value, result);
    return result;
}

void TTSDMDF::fillSession(const QString& unit, const QString& user)
{
    // All fields are read into locals before the first member changes, as fieldByName is the step
    // that can throw. A flag counts as set only when it equals 1; a stored 2 gives false.
    const bool admin = qUserInfo.fieldByName(QStringLiteral("USERADMIN")).asInteger() == 1;
    const bool dev = qUserInfo.fieldByName(QStringLiteral("DEV")).asInteger() == 1;
    const QString fullName = qUserInfo.fieldByName(QStringLiteral("HO_TEN")).asString();
    const qint64 userId = qUserInfo.fieldByName(QStringLiteral("USERID")).asLargeInt();
    const QString ten1 = qDonviInfo.fieldByName(QStringLiteral("TEN1")).asString();
    const QString ten2 = qDonviInfo.fieldByName(QStringLiteral("TEN2")).asString();
    M_MA_DV2 = unit;
    M_UserName = user;
    M_UserAdmin = admin;
    M_UserDev = dev;
    M_HO_TEN = fullName;
    M_UserID = userId;
    M_TEN1 = ten1;
    M_TEN2 = ten2;
}

// Returns true or throws; no path returns false, so callers must catch the exception to notice a
// failed logon.
bool TTSDMDF::Logon(const QString& fServerAdress, const QString& fMa_Dv2, const QString& fUserName,
                    const QString& fPassword)
{
    // The session this logon replaces ends first, on the server it was opened on.
    MiddlewareLogon::logoff(Connection());
    try {
        const QString address = fServerAdress.trimmed();
        if (!address.isEmpty()) {
            m_pool->setServer(address, quint16(m_mwSettings.port));
        } else {
            createServer();
            SERVLOCAL = true;
            // The server has to be created and started before the pool is pointed at it two lines
            // below.
            fSvr->Start();
            // This workstation's own requests skip the socket and the cipher; the server
            // still listens for the other workstations.
            m_pool->setLocalServer(&fSvr->server());
        }
        // A new session on fresh connections.
        m_pool->clear();
        qDonviInfo.close();
        qUserInfo.close();

        const MiddlewareLogon reply = MiddlewareLogon::logon(Connection(), fMa_Dv2, fUserName, fPassword);
        // Both datasets are filled from the logon reply itself, without a further query. Their
        // parameters are set to the same unit and user so that they agree with the loaded rows.
        qDonviInfo.params().param(QStringLiteral("pma_dv2")).setAsString(fMa_Dv2);
        qDonviInfo.loadRowSet(reply.unitRow);
        qUserInfo.params().param(QStringLiteral("pma_dv2")).setAsString(fMa_Dv2);
        qUserInfo.params().param(QStringLiteral("PUSERNAME")).setAsString(fUserName);
        qUserInfo.loadRowSet(reply.userRow);
        // This throw is caught below like any other failure: its text goes to the log and the
        // caller gets the general logon error.
        if (qDonviInfo.isEmpty() || qUserInfo.isEmpty())
            throw std::runtime_error("The logon reply holds no unit or user row");
        fillSession(fMa_Dv2, fUserName);
        return true;
    } catch (const LogonError& e) {
        // A refusal is shown to the user, whereas a failed connection is only logged. Both then
        // fall through to the closing and the throw at the end.
        if (e.failure() != LogonFailure::ConnectionFailed)
            Attention(e.message());
        else if (!e.detail().isEmpty())
            qWarning("Logon: %s", qPrintable(e.detail()));
    } catch (const std::exception& e) {
        qWarning("Logon: %s", e.what());
    }
    // Closing both leaves no row from a partly loaded reply behind. fillSession is the last step
    // that can fail and changes nothing when it does, so the M_ fields keep their earlier values.
    qDonviInfo.close();
    qUserInfo.close();
    throw std::runtime_error(LogonFailedText().toStdString());
}

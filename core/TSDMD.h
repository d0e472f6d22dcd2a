#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/client/MyMultiQueryClient.h"

#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/MiddlewareSettings.h"
#include "platform/middleware/SimpleClient.h"
#include "platform/middleware/StreamFormat.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>

#include <memory>

class TMainForm2;

/// The one data module of the run: the middleware client (pool, session, stream format),
/// the multi-query client `qMDS`, the logon state, the program and temporary folders, the
/// record identifiers, the system variables and the catalog datasets many forms share.
///
/// The identifier and system-variable services share `qClientQuery` and `qdSysvar`; they
/// serialise their callers, so the main thread and the wait runner's operation may both
/// call them.
class TTSDMDF : public QObject {
    Q_OBJECT
public:
    /// `appPath`: the program folder with a trailing separator (default: the executable's);
    /// `settingsFile`: the installation's settings (default: InstallationSettingsFile).
    /// Reads "server.txt" (a broken one shows its message and asks the program to end) and
    /// creates the embedded server, not started. Throws std::runtime_error when the settings
    /// file is missing or invalid.
    explicit TTSDMDF(const QString& appPath = {}, const QString& settingsFile = {}, QObject* parent = nullptr);
    ~TTSDMDF() override;

    // --- logon state ---------------------------------------------------------------------
    bool SERVLOCAL = false;
    QString M_TEN1;
    QString M_TEN2;
    QString M_Tmp;
    QString serverip;
    QString serverpath;
    bool localhost = false;
    QString appPath;
    QString M_MA_DV2;
    qint16 M_Nam = 0;
    QString M_UserName;
    qint64 M_UserID = 0;
    QString M_HO_TEN;
    bool M_UserAdmin = false;
    bool M_UserDev = false;
    /// The installation's public server address, offered first by the logon dialog (empty
    /// when the installation has none).
    QString PublicServerAddress;
    /// The embedded query server, owned here; started by a local-mode logon. Null while the
    /// installation's settings lack the database part (a workstation that works remotely).
    TMainForm2* fSvr = nullptr;

    // --- middleware client ----------------------------------------------------------------
    orv::mw::ClientConnectionPool& kbmMWClientConnectionPool1() { return *m_pool; }
    orv::mw::SimpleClient kbmMWSimpleClient1;
    orv::mw::StreamFormat streamFm;
    TZkMultiQueryClient qMDS;
    /// What a form's client queries and stored procedures are set up with.
    QueryConnection Connection();
    /// Points a form's client query (or stored procedure) at the module's connection.
    void Attach(ClientQuery& query);
    void Attach(ClientStoredProc& proc);

    // --- shared datasets ------------------------------------------------------------------
    ClientQuery qDonviInfo{QStringLiteral("qDonviInfo")};
    ClientQuery qUserInfo{QStringLiteral("qUserInfo")};
    ClientQuery qdUMenu{QStringLiteral("qdUMenu")};
    ClientQuery UMENU{QStringLiteral("UMENU")};
    ClientQuery qdUSERS{QStringLiteral("qdUSERS")};
    ClientQuery qClientQuery{QStringLiteral("qClientQuery")};
    ClientQuery qdSysvar{QStringLiteral("qdSysvar")};
    ClientQuery qdDMTINH{QStringLiteral("qdDMTINH")};
    ClientQuery qdDMHUYEN{QStringLiteral("qdDMHUYEN")};
    ClientQuery qdDMXA{QStringLiteral("qdDMXA")};
    ClientQuery qdDMCDANH{QStringLiteral("qdDMCDANH")};
    ClientQuery qdDMNUOC{QStringLiteral("qdDMNUOC")};
    ClientQuery qdDMDVTS{QStringLiteral("qdDMDVTS")};
    ClientQuery qdDMCLK{QStringLiteral("qdDMCLK")};
    ClientQuery qdDMDVCD{QStringLiteral("qdDMDVCD")};
    ClientQuery qdDmpb{QStringLiteral("qdDmpb")};
    ClientQuery qdDMLD{QStringLiteral("qdDMLD")};
    ClientQuery qdDMNHANXE{QStringLiteral("qdDMNHANXE")};
    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};
    ClientQuery qdDMDT1{QStringLiteral("qdDMDT1")};
    ClientQuery qdDmdt2{QStringLiteral("qdDmdt2")};
    ClientQuery qdDMLL{QStringLiteral("qdDMLL")};
    ClientQuery qdDMLLE{QStringLiteral("qdDMLLE")};
    ClientQuery qdDmNccdc{QStringLiteral("qdDmNccdc")};
    ClientQuery qdDmNccdc2{QStringLiteral("qdDmNccdc2")};
    ClientQuery qdDmNccdcE{QStringLiteral("qdDmNccdcE")};
    ClientQuery qdDmCCDC{QStringLiteral("qdDmCCDC")};
    ClientQuery qdTINHHAOMON{QStringLiteral("qdTINHHAOMON")};
    ClientStoredProc pdTINHHAOMON{QStringLiteral("pdTINHHAOMON")};
    ClientStoredProc pdXOAHAOMON{QStringLiteral("pdXOAHAOMON")};

    /// The installation's settings file the module read.
    const QString& SettingsFile() const { return m_settingsFile; }

    /// Every client query the module owns, in declaration order.
    QVector<ClientQuery*> ClientQueries();

    // --- services -------------------------------------------------------------------------
    /// Reads "server.txt": fills serverip, serverpath, localhost; a broken file shows
    /// its message and asks the program to end. Returns false for a broken file.
    bool GetserverParmeter();
    /// Next value of the sequence named `seq`, unchanged.
    qint64 GetAutoInc(const QString& seq);
    /// Next value of the sequence, its name lower-cased; never 0.
    qint64 GetID(const QString& pSeqName);
    /// The largest stored MA_TS0 of the current unit in the table of asset kind `fLOAI_TS`
    /// (1 land, 2 houses, 3 vehicles, any other the other assets); 0 when there is none.
    /// `fMA_LTS` is not used.
    qint64 GetMAXTS(int fLOAI_TS, const QString& fMA_LTS = {});
    /// Opens `qdSysvar` for the current unit unless it is open already.
    void OpenSYSVAR();
    /// `TraLai` := the current unit's system variable `Value` (exact name), or empty.
    void GetSysvar(const QString& Value, QString& TraLai);
    QString GetSysvar(const QString& Value);
    void StartTrans() {}

    /// Connects to the query service (starting the embedded server first when the address
    /// is blank) and logs the unit and user on. A refused unit, user or password shows its
    /// message; every failure then throws std::runtime_error "Lỗi kết nối máy chủ" and
    /// leaves the session as it was. On success `qDonviInfo` and `qUserInfo` hold the unit's
    /// and the user's rows and the session is filled from them (fillSession): the one place
    /// the logon dialog, the main window and the tests get the logged-on state from.
    bool Logon(const QString& fServerAdress, const QString& fMa_Dv2, const QString& fUserName,
               const QString& fPassword);

    /// The installation's middleware settings (no secrets are exposed through them).
    const orv::mw::MiddlewareSettings& middlewareSettings() const { return m_mwSettings; }

    /// The text of the error every failed logon ends with.
    static QString LogonFailedText();

private:
    /// The session state from the reply rows: the unit and user as logged on, the user's id,
    /// full name and rights flags, the unit's two title lines. All or nothing: a reply that
    /// lacks a field throws before anything changes.
    void fillSession(const QString& unit, const QString& user);
    void setUpDatasets();
    void createServer();
    void closeClientQueries();

    QRecursiveMutex m_serviceMutex;
    QString m_settingsFile;
    orv::mw::MiddlewareSettings m_mwSettings;
    std::unique_ptr<orv::mw::ClientConnectionPool> m_pool;
};

/// The data module of the run (null before it is created and after it is freed).
extern TTSDMDF* TSDMDF;

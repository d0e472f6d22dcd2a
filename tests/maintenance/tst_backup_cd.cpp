// The disc backup through its form, with a scripted burner: the texts of a burn (time,
// caption, log lines), the drive list, what the archive holds for a unit without assets, and
// that success is told only after a clean verification.

#include "maintenance/BurnTexts.h"
#include "maintenance/MaintenanceOpeners.h"
#include "maintenance/RestoreArchive.h"
#include "maintenance/backupCD.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/StartupFiles.h"

#include "platform/disc/ScriptedBurner.h"
#include "platform/firebird/Connection.h"
#include "platform/zip/ZipReader.h"

#include "tests/support/CoreSession.h"
#include "tests/support/Screens.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using orv::disc::Device;
using orv::disc::ScriptedBurner;

namespace {

// DV01 is the unit being backed up; the DV02 rows in dmdv, sysvar and dmclk must stay out of its
// archive. No asset is inserted, which makes DV01 the unit without assets. The provinces in dmtinh
// carry no unit, so both are expected in the backup.
const char* const Seed =
    "INSERT INTO dmdv (ma_dv2, ten1, ten2, ma_me) VALUES ('DV01', 'Ủy ban nhân dân', 'Sở Tài chính', NULL),"
    " ('DV02', 'Ủy ban nhân dân', 'Sở Xây dựng', NULL);"
    "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES "
    " (101, 'DV01', 'QUANTRI', 'Nguyễn Văn Quản', 'quantri2026', 1);"
    "INSERT INTO dmtinh (ma_tinh, ten_tinh) VALUES ('01', 'Hà Nội'), ('79', 'Hồ Chí Minh');"
    "INSERT INTO sysvar (ma_dv2, varname, varvalue) VALUES ('DV01', 'TEN_KT', 'Trần Thị Kế'), ('DV01', 'NAM', '2026'),"
    " ('DV02', 'TEN_KT', 'Lê Văn Khác');"
    "INSERT INTO dmclk (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', '011', 'Chương 011'), ('DV02', '012', 'Chương 012');"
    "INSERT INTO dmdvts (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'P1', 'Phòng một');";

// The short name builds the device path and the description: sr0 gives /dev/sr0 and a description
// ending in (sr0). The captions show the short name, while the request for a disc shows the
// description. Passing false makes a drive that can only read.
Device drive(const QString& name, bool burns = true)
{
    return {"/dev/" + name, "HL-DT-ST DVDRAM (" + name + ")", name, burns};
}

}  // namespace

class TestBackupCD : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void burnTexts_data();
    void burnTexts();
    void progressShowsTimeSpeedAndCaption();
    void lastOfTwoBurnersPreselected_data();
    void lastOfTwoBurnersPreselected();
    void burnerThatCannotStartLeavesTheProgramRunning();
    void unitWithoutAssetsAndTheTemplateSysvar();
    void failuresNeverTellSuccess_data();
    void failuresNeverTellSuccess();

private:
    /// Runs the backup through the form with `script` and waits for the job's end.
    QStringList backUp(ScriptedBurner::Script script, QStringList* log = nullptr);
    std::unique_ptr<testsupport::CoreSession> s;
};

void TestBackupCD::initTestCase()
{
    s = std::make_unique<testsupport::CoreSession>(QStringLiteral("maintenance_backup_cd"), QString::fromUtf8(Seed));
    // Every backup in this class runs as DV01, which is where the DV01 in the archive names comes
    // from.
    s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
    StartupFiles::EnsureDatabaseTemplates(s->dm->appPath);
    // The template carries parameters of its own, which no backup may take along.
    orv::fb::Connection c;
    // Attaches to the template file itself, so the templates must have been created by the call
    // above.
    c.attach(orv::fb::ConnectionParams::of(s->dm->appPath + StartupFiles::BackupTemplateName));
    // The row carries DV01, the same unit as the backup, so filtering by unit wouldn't remove it.
    // Only a backup that drops the template's own parameters passes the later check.
    c.execute("INSERT INTO SYSVAR (ID, MA_DV2, VARNAME, VARVALUE) VALUES (1, 'DV01', 'MAU', 'chuẩn')");
    // Without the commit the row would be invisible to other connections, and the check that it
    // isn't taken along would prove nothing.
    c.commit();
}

void TestBackupCD::burnTexts_data()
{
    // The rows must supply exactly this type, hence the qint64 casts below.
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("time");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds; the extra 999 ms must be cut off, not
    // rounded up to 6 seconds.
    QTest::newRow("1 h 2 min 5 s") << qint64(3725 * 1000 + 999) << "01:02:05";
    // 360000 seconds are 100 hours: the hours neither wrap into days nor stop at two digits.
    QTest::newRow("100 hours") << qint64(360000) * 1000 << "100:00:00";
    QTest::newRow("start") << qint64(0) << "00:00:00";
}

void TestBackupCD::burnTexts()
{
    QFETCH(qint64, ms);
    QFETCH(QString, time);
    QCOMPARE(BurnTexts::elapsed(ms), time);
    // 45.26 is rounded to one decimal and written with a comma. The flag selects the wording:
    // false for writing, true for checking. These fixed checks don't use the row's data and simply
    // repeat for each row.
    QCOMPARE(BurnTexts::caption(45.26, false, "sr0", "ORVAKEZ"), QStringLiteral("45,3% Đang ghi sr0: [ORVAKEZ]"));
    QCOMPARE(BurnTexts::caption(100, true, "sr1", "X"), QStringLiteral("100,0% Kiểm tra sr1: [X]"));
    QCOMPARE(BurnTexts::logLine(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), "Đã kiểm tra xong", "0 lỗi"),
             QStringLiteral("04.03.2026 05:06:07 [Đã kiểm tra xong] 0 lỗi"));
}

// The wait sits in a lambda called at once because the macro returns without a value on failure,
// which a function returning a list can't do. After a timeout the function therefore still returns
// the messages shown so far, and the caller's comparison decides.
QStringList TestBackupCD::backUp(ScriptedBurner::Script script, QStringList* log)
{
    // Declared before the form, so the scripted burner is in place when the form is built and is
    // withdrawn only after the form is gone.
    orv::disc::ScopedBurnerFactory fake([&] { return std::unique_ptr<orv::disc::Burner>(new ScriptedBurner(script)); });
    TBackupCDForm form;
    form.BRType = 1;
    form.show();
    form.btChapNhan()->click();
    // OK comes back when the burner reports the job done (at once when it did not start).
    [&] { QTRY_VERIFY_WITH_TIMEOUT(form.btChapNhan()->isEnabled(), 60000); }();
    if (log)
        *log = form.mLog()->toPlainText().split('\n');
    return s->shown();
}

void TestBackupCD::progressShowsTimeSpeedAndCaption()
{
    ScriptedBurner::Script script;
    script.devices = {drive("sr0")};
    // Two progress events: the first has no known speed (-1), shown as "max.", the second reports
    // 1385, which goes through speedToText().
    script.writing = {{45.26, -1, 100, 1000}, {80.0, 1385, 800, 1000}};
    // The hook below is written before the form exists, so it reaches the form through this
    // pointer, set once the form is built.
    TBackupCDForm* formOf = nullptr;
    qint64 clock = 0;
    QStringList seen;
    // Called before each event is reported. At step 0 it sets the clock for the first event. At
    // step 1 the clock has already moved on, but the labels still hold the first event's texts, so
    // they can be collected.
    script.beforeProgress = [&](int step) {
        clock = step == 0 ? 3725 * 1000 : qint64(360000) * 1000;
        if (step == 1)  // the first event's texts, before the second replaces them
            seen << formOf->lblTime()->text() << formOf->lblSpeed()->text() << formOf->windowTitle()
                 << QString::number(formOf->pbProgress()->value());
    };
    orv::disc::ScopedBurnerFactory fake([&] { return std::unique_ptr<orv::disc::Burner>(new ScriptedBurner(script)); });
    TBackupCDForm form;
    formOf = &form;
    // Replaces the form's time source before the job starts. The clock reads 0 at the click, so
    // the elapsed time equals the value the hook sets.
    form.tickCount = [&] { return clock; };
    form.BRType = 1;
    form.show();
    form.btChapNhan()->click();
    // These checks come straight after the click, so click() must return while the job is still
    // running, with both buttons locked until its end.
    QVERIFY(!form.btChapNhan()->isEnabled());
    QVERIFY(!form.btHuyBo()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(form.btChapNhan()->isEnabled(), 60000);
    QCOMPARE(seen, QStringList({"01:02:05", "max.", "45,3% Đang ghi sr0: [ORVAKEZ]", "45"}));
    QCOMPARE(form.lblTime()->text(), QStringLiteral("100:00:00"));
    QCOMPARE(form.lblSpeed()->text(), orv::disc::Burner::speedToText(1385));
    QCOMPARE(form.lblFile()->text(), QStringLiteral("TS10DV01.Z"));
    // The caption keeps the last writing progress after the job has ended; the verification
    // doesn't replace it here.
    QVERIFY(form.windowTitle().startsWith("80,0% Đang ghi sr0"));
    QCOMPARE(s->shown(), QStringList({"Ðã sao lưu dữ liệu xong!", "Đã thực hiện xong"}));
    const QStringList log = form.mLog()->toPlainText().split('\n');
    QVERIFY(log.contains("Đang sao lưu bảng DMCLK..."));
    QVERIFY(log.contains("Đang thực hiện nén dữ liệu..."));
    // Only the burning steps are logged with date and time, so this pattern separates them from
    // the table and packing lines.
    const QRegularExpression stamp("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d \\[");
    QStringList burnLines;
    for (const QString& l : log)
        if (stamp.match(l).hasMatch())
            burnLines << l.mid(20);
    // A step without detail text still ends in a space after the bracket, and the comparison
    // includes it.
    QCOMPARE(burnLines, QStringList({"[Đang thực hiện ghi ra đĩa CD/DVD...] ", "[Đã ghi xong!] Không có lỗi...",
                                     "[Bắt đầu kiểm tra kết quả ghi ra đĩa CD/DVD...] ",
                                     "[Đang kiểm tra file:] TS10DV01.Z", "[Đã kiểm tra xong] 0 lỗi"}));
    testsupport::saveScreen(&form, "maintenance_backup_cd");
}

void TestBackupCD::lastOfTwoBurnersPreselected_data()
{
    QTest::addColumn<QList<Device>>("devices");
    QTest::addColumn<int>("selected");
    QTest::newRow("two burners") << QList<Device>{drive("sr0"), drive("sr1")} << 1;
    // Two burners are present, so the last entry is expected to be selected even though that drive
    // only reads. With a single burner, as in the next row, the burner itself is expected.
    QTest::newRow("three, two burn") << QList<Device>{drive("sr0"), drive("sr1"), drive("sr2", false)} << 2;
    QTest::newRow("one burner, one reader") << QList<Device>{drive("sr0"), drive("sr1", false)} << 0;
}

void TestBackupCD::lastOfTwoBurnersPreselected()
{
    QFETCH(QList<Device>, devices);
    QFETCH(int, selected);
    ScriptedBurner::Script script;
    script.devices = devices;
    orv::disc::ScopedBurnerFactory fake([&] { return std::unique_ptr<orv::disc::Burner>(new ScriptedBurner(script)); });
    TBackupCDForm form;
    // Drives that can only read are listed too, so positions in the list match those in the device
    // list.
    QCOMPARE(form.cbDrives()->count(), devices.size());
    QCOMPARE(form.cbDrives()->currentIndex(), selected);
    // The burner counts its devices from 1, the list from 0. The second check shows that a later
    // choice is passed on as well.
    QCOMPARE(form.Burner().burnDevice, selected + 1);
    form.cbDrives()->setCurrentIndex(0);
    QCOMPARE(form.Burner().burnDevice, 1);
}

void TestBackupCD::burnerThatCannotStartLeavesTheProgramRunning()
{
    ScriptedBurner::Script script;
    // No devices are scripted: the failure comes when the burner is activated, before there is any
    // drive to choose. The message puts the number 1 in front of the error text.
    script.activateError = "Không nạp được thư viện ghi đĩa";
    orv::disc::ScopedBurnerFactory fake([&] { return std::unique_ptr<orv::disc::Burner>(new ScriptedBurner(script)); });
    OpenerRegistry registry;
    registerMaintenanceOpeners(registry);
    registry.open(QString::fromLatin1(OpenerKey::DiscBackup), QString(), {});  // returns: no window stays open
    QCOMPARE(s->shown(), QStringList{"1 Không nạp được thư viện ghi đĩa"});
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(!QCoreApplication::closingDown());
}

void TestBackupCD::unitWithoutAssetsAndTheTemplateSysvar()
{
    ScriptedBurner::Script script;
    script.devices = {drive("sr0")};
    QCOMPARE(backUp(script), QStringList({"Ðã sao lưu dữ liệu xong!", "Đã thực hiện xong"}));
    // The archive stays in the temporary folder after the burn, so its content can be examined
    // here without a disc.
    const QString archive = QDir(s->dm->M_Tmp).filePath("TS10DV01.Z");
    orv::zip::ZipReader zip(archive);
    QCOMPARE(zip.entries().size(), 1);
    QCOMPARE(zip.entries().at(0).name, QStringLiteral("TS10DV01.FDB"));
    QCOMPARE(zip.entries().at(0).method, std::uint16_t(14));
    // Declared before the connection, so the connection is closed before the folder holding the
    // extracted database is deleted.
    QTemporaryDir out;
    orv::fb::Connection c;
    c.attach(orv::fb::ConnectionParams::of(ExtractBackupEntry(archive, "TS10DV01.FDB", out.path())));
    // Turns each row into one string with | between the cells, so a whole result can be compared
    // at once. NULL and an empty text look the same in it.
    auto list = [&](const QString& sql) {
        QStringList rows;
        for (const auto& r : c.query(sql).rows) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            rows << cells.join('|');
        }
        return rows;
    };
    // Two exclusions are checked together: the template's MAU row and DV02's TEN_KT must both be
    // missing.
    QCOMPARE(list("SELECT MA_DV2, VARNAME, VARVALUE FROM SYSVAR ORDER BY VARNAME"),
             QStringList({"DV01|NAM|2026", "DV01|TEN_KT|Trần Thị Kế"}));
    QCOMPARE(list("SELECT MA_DV2, TEN2 FROM DMDV"), QStringList{"DV01|Sở Tài chính"});
    QCOMPARE(list("SELECT MA_TINH, TEN_TINH FROM DMTINH ORDER BY 1"), QStringList({"01|Hà Nội", "79|Hồ Chí Minh"}));
    QCOMPARE(list("SELECT MA_DV2, MA_HIEU FROM DMCLK"), QStringList{"DV01|011"});
    QCOMPARE(list("SELECT MA_DV2, MA_HIEU FROM DMDVTS"), QStringList{"DV01|P1"});
    // A count returns one row even for an empty table, so the expected list holds "0" and isn't
    // empty.
    QCOMPARE(list("SELECT COUNT(*) FROM TS_ALL"), QStringList{"0"});
    // The seed adds no countries, so the expected number is taken from the source database instead
    // of being written here.
    QCOMPARE(c.query("SELECT COUNT(*) FROM DMNUOC").rows.at(0).at(0).toLongLong(),
             s->db->scalar("SELECT count(*) FROM dmnuoc").toLongLong());
    // The work file went with its private folder; the archive stays.
    QVERIFY(!QFileInfo::exists(QDir(s->dm->M_Tmp).filePath("TS10DV01.FDB")));
    QVERIFY(QDir(s->dm->M_Tmp).entryList({"TS10-*"}, QDir::Dirs).isEmpty());
}

// Each row makes one stage fail: the check after writing, the writing itself, or its start. The
// message "Đã thực hiện xong" only marks the end of the job and also appears after a failed burn
// or check; a burn that never started doesn't show it.
void TestBackupCD::failuresNeverTellSuccess_data()
{
    QTest::addColumn<QString>("burnStart");
    QTest::addColumn<QString>("burnError");
    QTest::addColumn<QStringList>("verifyErrors");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("verification error") << "" << "" << QStringList{"CRC sai ở khối 12"} << true
                                        << QStringList({"Kiểm tra file lỗi TS10DV01.Z: CRC sai ở khối 12", "Đã thực hiện xong"});
    QTest::newRow("burn error") << "" << "Hết chỗ trên đĩa" << QStringList{} << true
                                << QStringList({"Lỗi: Hết chỗ trên đĩa", "Đã thực hiện xong"});
    // The drive also reports that it isn't ready, so the request to insert a disc comes first and
    // the start error, with its number 5, second.
    QTest::newRow("burn does not start") << "Ổ không sẵn sàng" << "" << QStringList{} << false
                                         << QStringList({"Cho đĩa vào ổHL-DT-ST DVDRAM (sr0)", "5 Ổ không sẵn sàng"});
}

void TestBackupCD::failuresNeverTellSuccess()
{
    QFETCH(QString, burnStart);
    QFETCH(QString, burnError);
    QFETCH(QStringList, verifyErrors);
    QFETCH(bool, ready);
    QFETCH(QStringList, shown);
    ScriptedBurner::Script script;
    script.devices = {drive("sr0")};
    script.ready = {ready};
    script.burnStartError = burnStart;
    script.burnError = burnError;
    script.verifyErrors = verifyErrors;
    QStringList log;
    // The whole list is compared, so an additional message or a different order fails too.
    QCOMPARE(backUp(script, &log), shown);
    // The text starts with Ð (U+00D0), as in the successful runs. With the similar Đ (U+0110) this
    // check would pass whatever was shown.
    QVERIFY(!s->shown().contains("Ðã sao lưu dữ liệu xong!"));
}

QTEST_MAIN(TestBackupCD)
#include "tst_backup_cd.moc"

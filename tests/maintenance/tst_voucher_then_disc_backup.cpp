// A user's sequence from the main menu: a batch disposal voucher begun, closed with Esc and
// its save question answered "Không", then the disc backup run to its end. Nothing the
// voucher handed to the shared catalogs or the burner handed to its form may outlive them:
// the sanitized build of the suite stops on any use of a freed object along the way.

#include "batch/BatchOpeners.h"
#include "batch/TL_LO_KHAC.h"
#include "maintenance/MaintenanceOpeners.h"
#include "maintenance/backupCD.h"

#include "core/MenuTree.h"
#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/StartupFiles.h"
#include "core/TSDMD.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/navigator/DBZKNavigator.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/disc/ScriptedBurner.h"

#include "tests/support/RegisterSession.h"
#include "tests/support/WhenModal.h"

#include <QPushButton>
#include <QtTest>

using namespace testsupport;
using orv::disc::ScriptedBurner;

class TestVoucherThenDiscBackup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("voucher_then_disc_backup"), QString::fromUtf8(RegisterSeed));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = 2026;
        registerBatchOpeners(OpenerRegistry::instance());
        registerMaintenanceOpeners(OpenerRegistry::instance());
        StartupFiles::WriteAll(s->dm->appPath);
        StartupFiles::EnsureDatabaseTemplates(s->dm->appPath);
    }
    void cleanupTestCase() { s.reset(); }

    void backupRightAfterAnAbandonedVoucher()
    {
        // "Giảm tài sản khác theo lô": a new voucher typed, Esc, "Không".
        bool closed = false;
        {
            WhenModal<TTL_LO_KHACForm> voucher([&](TTL_LO_KHACForm* f) {
                f->DBZKNavigator1()->BtnClick(nbInsert);
                typeInto(f->txtSo_Ct(), QStringLiteral("TL09"));
                s->presenter.answer({mrNo});
                press(Qt::Key_Escape);
                closed = !f->isVisible();
            });
            openFromMenu(126);
            QCOMPARE(voucher.seen(), 1);
        }
        QVERIFY(closed);
        QCOMPARE(s->shown(), QStringList{QStringLiteral("Có ghi lại không?")});
        QCOMPARE(s->db->scalar("SELECT count(*) FROM tl_lo_khac").toInt(), 0);
        // The shared catalog the voucher looked codes up in is reopened by whoever comes next.
        TSDMDF->qdDmpb.close();
        TSDMDF->qdDmpb.open();

        // "Sao lưu dữ liệu ra đĩa CD/DVD" at once, burned and verified.
        ScriptedBurner::Script script;
        script.devices = {{QStringLiteral("/dev/sr0"), QStringLiteral("DVDRAM (sr0)"), QStringLiteral("sr0"), true}};
        script.writing = {{50, -1, 1, 2}, {100, -1, 2, 2}};
        script.verifying = {{100, -1, 2, 2}};
        orv::disc::ScopedBurnerFactory fake([&] { return std::unique_ptr<orv::disc::Burner>(new ScriptedBurner(script)); });
        s->presenter.clear();
        {
            WhenModal<TBackupCDForm> backup([&](TBackupCDForm* f) {
                f->btChapNhan()->click();
                QTRY_VERIFY_WITH_TIMEOUT(f->btChapNhan()->isEnabled(), 60000);
                f->done(0);
            });
            // The menu entry's action opens the disc backup through its opener.
            QVERIFY(runGuarded([&] {
                OpenerRegistry::instance().open(QString::fromLatin1(OpenerKey::DiscBackup),
                                                MenuTree::mainMenu().find(11)->caption, {});
            }));
            QCOMPARE(backup.seen(), 1);
        }
        QVERIFY2(s->shown().contains(QStringLiteral("Ðã sao lưu dữ liệu xong!")), qPrintable(s->shown().join('\n')));
        QCOMPARE(s->shown().last(), QStringLiteral("Đã thực hiện xong"));
    }

private:
    void openFromMenu(int key)
    {
        const MenuItemDef* item = MenuTree::mainMenu().find(key);
        QVERIFY(item);
        QVERIFY(runGuarded([&] { OpenerRegistry::instance().open(item->opener, item->openerCaption(), item->args); }));
    }

    std::unique_ptr<CoreSession> s;
};

QTEST_MAIN(TestVoucherThenDiscBackup)
#include "tst_voucher_then_disc_backup.moc"

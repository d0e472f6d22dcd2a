// The main menu as data: every entry's opener key, arguments and caption, the actions' own
// rows, and what choosing an entry does with a registered opener, an unregistered one and one
// that fails.

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/main.h"
#include "framework/messages/ScriptedDialogPresenter.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <stdexcept>

namespace {

/// What one entry opens. `opener` "@x": the entry runs its action, whose opener is x (the
/// action's own caption rule then applies, see actionTable). `title`: "=" the entry's
/// caption, "+" the caption with the class suffix, "^" the caption in upper case, "" none.
struct EntryRow {
    int key;
    // UTF-8 bytes, compared after QString::fromUtf8. The trailing spaces of the top menus count.
    const char* caption;
    // Empty for an entry that opens nothing, such as a sub-menu heading. A bare "@" is an entry
    // that runs an action which has no opener itself.
    const char* opener;
    // In the order OpenerArgs is filled in entryTable. In the card rows, block 2 goes with the
    // opening balance and 1 with a new increase. A kind of -1 means none is given, so 0 is a real
    // value: in the vehicle rows 1 is a car and 0 a motorbike.
    int assetClass, block, kind, reportGroup;
    // Compared only for entries with an opener of their own; in the other rows it has no effect.
    const char* title;
};

// Written down from the handlers the menu had before it became data.
const EntryRow kEntries[] = {
        {16, "Hệ thống          ", "", 0, 0, -1, 0, "="},
        {1, "Kết thúc làm việc", "@main.close", 0, 0, -1, 0, ""},
        {29, "Vào chương trình", "main.logon", 0, 0, -1, 0, "="},
        {30, "Ra khỏi chương trình", "main.logout", 0, 0, -1, 0, "="},
        {2, "Chọn năm làm việc", "@main.chooseYear", 0, 0, -1, 0, ""},
        {4, "Các tham số hệ thống", "@main.systemParameters", 0, 0, -1, 0, ""},
        {19, "Quản lý người sử dụng", "", 0, 0, -1, 0, "="},
        {20, "Quản lý nhóm người sử dụng", "", 0, 0, -1, 0, "="},
        {21, "Quản lý người sử dụng", "main.userManager", 0, 0, -1, 0, "="},
        {13, "Sao lưu và phục hồi dữ liệu", "", 0, 0, -1, 0, "="},
        {10, "Sao lưu dữ liệu", "@backup", 0, 0, -1, 0, ""},
        {11, "Sao lưu dữ liệu ra đĩa CD/DVD", "@discBackup", 0, 0, -1, 0, ""},
        {12, "Phục hồi dữ liệu", "restore", 0, 0, -1, 0, ""},
        {5, "Kiểm tra cấu trúc các bảng", "structureCheck", 0, 0, -1, 0, ""},
        {6, "Chép dữ liệu chuyển cấp trên", "", 0, 0, -1, 0, "="},
        {35, "Chép dữ liệu chuyển cấp trên ra CD/DVD", "", 0, 0, -1, 0, "="},
        {14, "Nhận dữ liệu từ phần mềm cũ", "@", 0, 0, -1, 0, ""},
        {64, "Chuyển dữ liệu từ ORVA90 sang", "@", 0, 0, -1, 0, ""},
        {17, "Số liệu          ", "", 0, 0, -1, 0, "="},
        {67, "Nhập số liệu tài sản đặc biệt", "", 0, 0, -1, 0, "="},
        {68, "Nhập số dư tài sản là đất", "landCard", 1, 2, -1, 0, "+"},
        {69, "Nhập số dư tài sản là nhà", "houseCard", 1, 2, -1, 0, "+"},
        {70, "Nhập số dư tài sản là ô tô", "vehicleCard", 1, 2, 1, 0, "+"},
        {71, "Nhập số dư tài sản khác", "otherCard", 1, 2, 1, 0, "+"},
        {72, "Nhập tăng mới tài sản là đất", "landCard", 1, 1, -1, 0, "+"},
        {73, "Nhập tăng mới tài sản là nhà", "houseCard", 1, 1, -1, 0, "+"},
        {74, "Nhập tăng mới tài sản là ô tô", "vehicleCard", 1, 1, 1, 0, "+"},
        {75, "Nhập tăng mới tài sản khác", "otherCard", 1, 1, 1, 0, "+"},
        {76, "Nhập biến động tài sản là đất", "landChanges", 1, 0, -1, 0, "+"},
        {77, "Nhập biến động tài sản là nhà", "houseChanges", 1, 0, -1, 0, "+"},
        {78, "Nhập biến động tài sản là ô tô", "vehicleChanges", 1, 0, 1, 0, "+"},
        {79, "Nhập biến động tài sản khác", "otherChanges", 1, 0, 1, 0, "+"},
        {96, "Nhập số liệu tài sản chuyên dùng", "", 0, 0, -1, 0, "="},
        {97, "Nhập số dư tài sản là đất", "landCard", 2, 2, -1, 0, "+"},
        {98, "Nhập số dư tài sản là nhà", "houseCard", 2, 2, -1, 0, "+"},
        {99, "Nhập số dư tài sản là ô tô", "vehicleCard", 2, 2, 1, 0, "+"},
        {100, "Nhập số dư tài sản là mô tô, xe máy", "vehicleCard", 2, 2, 0, 0, "+"},
        {145, "Nhập số dư tài sản là phương tiện vận tải khác", "otherCard", 2, 2, 2, 0, "+"},
        {101, "Nhập số dư tài sản khác", "otherCard", 2, 2, 1, 0, "+"},
        {102, "Nhập tăng mới tài sản là đất", "landCard", 2, 1, -1, 0, "+"},
        {103, "Nhập tăng mới tài sản là nhà", "houseCard", 2, 1, -1, 0, "+"},
        {104, "Nhập tăng mới tài sản là ô tô", "vehicleCard", 2, 1, 1, 0, "+"},
        {105, "Nhập tăng mới tài sản là mô tô, xe máy", "vehicleCard", 2, 1, 0, 0, "+"},
        {146, "Nhập tăng mới tài sản là phương tiện vận tải khác", "otherCard", 2, 1, 2, 0, "+"},
        {106, "Nhập tăng mới tài sản khác", "otherCard", 2, 1, 1, 0, "+"},
        {107, "Nhập biến động tài sản là đất", "landChanges", 2, 0, -1, 0, "+"},
        {108, "Nhập biến động tài sản là nhà", "houseChanges", 2, 0, -1, 0, "+"},
        {109, "Nhập biến động tài sản là ô tô", "vehicleChanges", 2, 0, 1, 0, "+"},
        {110, "Nhập biến động tài sản là mô tô, xe máy", "vehicleChanges", 2, 0, 0, 0, "+"},
        {147, "Nhập biến động tài sản là phương tiện vận tải khác", "otherChanges", 2, 0, 2, 0, "+"},
        {111, "Nhập biến động tài sản khác", "otherChanges", 2, 0, 1, 0, "+"},
        {80, "Nhập số liệu tài sản phục vụ công tác quản lý", "", 0, 0, -1, 0, "="},
        {81, "Nhập số dư tài sản là đất", "landCard", 3, 2, -1, 0, "+"},
        {82, "Nhập số dư tài sản là nhà", "houseCard", 3, 2, -1, 0, "+"},
        {83, "Nhập số dư tài sản là ô tô", "vehicleCard", 3, 2, 1, 0, "+"},
        {84, "Nhập số dư tài sản là mô tô, xe máy", "vehicleCard", 3, 2, 0, 0, "+"},
        {148, "Nhập số dư tài sản là phương tiện vận tải khác", "otherCard", 3, 2, 2, 0, "+"},
        {85, "Nhập số dư tài sản khác", "otherCard", 3, 2, 1, 0, "+"},
        {86, "Nhập tăng mới tài sản là đất", "landCard", 3, 1, -1, 0, "+"},
        {87, "Nhập tăng mới tài sản là nhà", "houseCard", 3, 1, -1, 0, "+"},
        {88, "Nhập tăng mới tài sản là ô tô", "vehicleCard", 3, 1, 1, 0, "+"},
        {89, "Nhập tăng mới tài sản là mô tô, xe máy", "vehicleCard", 3, 1, 0, 0, "+"},
        {149, "Nhập tăng mới tài sản là phương tiện vận tải khác", "otherCard", 3, 1, 2, 0, "+"},
        {90, "Nhập tăng mới tài sản khác", "otherCard", 3, 1, 1, 0, "+"},
        {91, "Nhập biến động tài sản là đất", "landChanges", 3, 0, -1, 0, "+"},
        {92, "Nhập biến động tài sản là nhà", "houseChanges", 3, 0, -1, 0, "+"},
        {93, "Nhập biến động tài sản là ô tô", "vehicleChanges", 3, 0, 1, 0, "+"},
        {94, "Nhập biến động tài sản là mô tô, xe máy", "vehicleChanges", 3, 0, 0, 0, "+"},
        {150, "Nhập biến động tài sản là phương tiện vận tải khác", "otherChanges", 3, 0, 2, 0, "+"},
        {95, "Nhập biến động tài sản khác", "otherChanges", 3, 0, 1, 0, "+"},
        {112, "Nhập số liệu công cụ dụng cụ", "", 0, 0, -1, 0, "="},
        {113, "Nhập số dư công cụ dụng cụ", "toolOpeningBalance", 0, 0, -1, 0, "="},
        {114, "Nhập chứng từ tăng mới công cụ, dụng cụ", "toolReceipt", 0, 0, -1, 0, "="},
        {115, "Nhập chứng từ điều chuyển công cụ, dụng cụ", "toolTransfer", 0, 0, -1, 0, "="},
        {117, "Nhập chứng ghi giảm công cụ, dụng cụ", "toolIssue", 0, 0, -1, 0, "="},
        {127, "Giảm tài sản là ô tô theo lô", "vehicleBatchDecrease", 0, 0, 1, 0, "="},
        {128, "Giảm tài sản là mô tô, xe máy theo lô", "vehicleBatchDecrease", 0, 0, 0, 0, "="},
        {126, "Giảm tài sản khác theo lô", "otherBatchDecrease", 0, 0, -1, 0, "="},
        {129, "Điều chuyển tài sản là ô tô", "vehicleBatchTransfer", 0, 0, 1, 0, "="},
        {130, "Điều chuyển tài sản là mô tô, xe máy theo lô", "vehicleBatchTransfer", 0, 0, 0, 0, "="},
        {131, "Điều chuyển tài sản khác theo lô", "otherBatchTransfer", 0, 0, -1, 0, "="},
        {122, "Tìm tài sản là nhà", "houseSearch", 0, 0, -1, 0, "="},
        {123, "Tìm tài sản là ô tô", "vehicleSearch", 0, 0, 1, 0, "="},
        {125, "Tìm tài sản là mô tô, xe máy", "vehicleSearch", 0, 0, 0, 0, "="},
        {124, "Tìm tài sản khác", "otherSearch", 0, 0, -1, 0, "="},
        {44, "Tính hao mòn tài sản cố định", "@main.computeWear", 0, 0, -1, 0, ""},
        {49, "Xóa tính hao mòn tài sản cố định", "@main.removeWear", 0, 0, -1, 0, ""},
        {260, "Mã hiệu          ", "", 0, 0, -1, 0, "="},
        {236, "Danh mục đơn vị quản lý", "departmentCatalog", 0, 0, -1, 0, "="},
        {62, "Danh mục đối tượng sử dụng", "usingUnitCatalog", 0, 0, -1, 0, "="},
        {137, "Danh mục đối tượng theo dõi 1", "", 0, 0, -1, 0, "="},
        {138, "Danh mục đối tượng theo dõi 2", "", 0, 0, -1, 0, "="},
        {66, "Danh mục đơn vị cấp dưới", "subordinateUnitCatalog", 0, 0, -1, 0, ""},
        {132, "Danh mục nhóm tài sản đặc biệt", "assetTypeCatalog", 1, 0, -1, 0, "="},
        {133, "Danh mục nhóm tài sản chuyên dùng", "assetTypeCatalog", 2, 0, -1, 0, "="},
        {134, "Danh mục nhóm tài sản phục vụ công tác", "assetTypeCatalog", 3, 0, -1, 0, "="},
        {135, "Danh mục đơn vị ngành vessun", "sectorUnitCatalog", 0, 0, -1, 0, "="},
        {139, "Danh mục lực lượng", "", 0, 0, -1, 0, "="},
        {136, "Danh mục chức danh", "titleCatalog", 0, 0, -1, 0, "="},
        {151, "Danh mục nhóm công cụ, dụng cụ", "toolGroupCatalog", 0, 0, -1, 0, "="},
        {152, "Danh mục công cụ, dụng cụ", "toolCatalog", 0, 0, -1, 0, "="},
        {271, "Báo biểu          ", "", 0, 0, -1, 0, "="},
        {119, "Báo cáo tài sản đặc biệt của đơn vị", "reportMenu", 0, 0, -1, 50, "^"},
        {120, "Báo cáo tài sản chuyên dùng của đơn vị", "reportMenu", 0, 0, -1, 60, "^"},
        {121, "Báo cáo tài sản quản lý của đơn vị", "reportMenu", 0, 0, -1, 70, "^"},
        {265, "Báo cáo tất cả tài sản của đơn vị", "reportMenu", 0, 0, -1, 10, "^"},
        {141, "Báo cáo công cụ, dụng cụ", "reportMenu", 0, 0, -1, 80, "^"},
        {65, "Báo cáo tài sản đặc biệt của đơn vị tổng hợp", "reportMenu", 0, 0, -1, 150, "^"},
        {142, "Báo cáo tài sản chuyên dùng của đơn vị tổng hợp", "reportMenu", 0, 0, -1, 160, "^"},
        {143, "Báo cáo tài sản quản lý của đơn vị tổng hợp", "reportMenu", 0, 0, -1, 170, "^"},
        {144, "Báo cáo tất cả tài sản của đơn vị tổng hợp", "reportMenu", 0, 0, -1, 100, "^"},
        {18, "Trợ giúp", "", 0, 0, -1, 0, "="},
        {61, "Hướng dẫn sử dụng", "main.userGuide", 0, 0, -1, 0, "="},
        {59, "Cập nhật phiên bản mới", "onlineUpdate", 0, 0, -1, 0, ""},
};

// Works the title out from the table alone, without asking the menu, so that openerCaption() is
// checked against something independent. Row 100 has rule "+" and class 2, which gives its caption
// followed by " - Tài sản chuyên dùng".
QString expectedTitle(const EntryRow& row)
{
    const QString caption = QString::fromUtf8(row.caption);
    const QString rule = QString::fromLatin1(row.title);
    if (rule == QLatin1String("="))
        return caption;
    if (rule == QLatin1String("^"))
        return caption.toUpper();
    if (rule == QLatin1String("+")) {
        // Indexed by asset class, so a "+" row must have a class from 0 to 3. The empty first
        // string keeps the index equal to the class number.
        const char* suffix[] = {"", " - Tài sản đặc biệt", " - Tài sản chuyên dùng", " - Tài sản quản lý"};
        return caption + QString::fromUtf8(suffix[row.assetClass]);
    }
    // Rule "": the opener is handed no caption. A null QString compares equal to an empty one.
    return {};
}

// Null when no action has this name, which the callers check. The pointer leads into the list that
// mainActions() gives, so that list has to outlive the call.
const ActionDef* actionNamed(const QString& name)
{
    for (const ActionDef& a : MenuTree::mainActions())
        if (a.name == name)
            return &a;
    return nullptr;
}

// One call of a recorder, with its own copies of what the opener was handed.
struct Call {
    QString caption;
    OpenerArgs args;
};

}  // namespace

// Lets OpenerArgs travel through a test data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(OpenerArgs)

char* toString(const OpenerArgs& a)
{
    // QCOMPARE picks this up to print both values when they differ, for example "{class 2, block
    // 2, kind 0, group 0}". Without it a failure would not show which field is wrong.
    const QByteArray text = "{class " + QByteArray::number(a.assetClass) + ", block " + QByteArray::number(a.block)
                            + ", kind " + QByteArray::number(a.kind) + ", group " + QByteArray::number(a.reportGroup) + "}";
    // Qt Test frees the text with delete[], so it has to be a qstrdup copy and not a pointer into
    // the local array.
    return qstrdup(text.constData());
}

// The opener registry is shared by the whole process, while calls and registered belong to this
// object. Whatever a test registers must therefore be taken out again before the next one runs.
class TestMenuOpeners : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void entryTable();
    void actionTable_data();
    void actionTable();
    void registeredOpenerGetsTheRow_data();
    void registeredOpenerGetsTheRow();
    void unregisteredOpenerLogsAndShowsNothing();
    void failingOpenerReachesTheErrorHandler();

private:
    /// Registers a recorder under `key` (removed again in cleanup).
    void record(const char* key);

    // Filled by the recorders in the order in which the entries were triggered.
    QList<Call> calls;
    // The keys cleanup() has to remove. A test that adds to the registry without record() must
    // append its key here itself.
    QStringList registered;
    ScriptedDialogPresenter presenter;
    std::unique_ptr<ScopedDialogPresenter> scope;
};

void TestMenuOpeners::init()
{
    calls.clear();
    presenter.clear();
    scope = std::make_unique<ScopedDialogPresenter>(&presenter);
}

void TestMenuOpeners::cleanup()
{
    // Runs after a failed test too. A recorder left behind would break
    // unregisteredOpenerLogsAndShowsNothing, which needs its keys free, and would still point at
    // this object.
    for (const QString& key : registered)
        OpenerRegistry::instance().remove(key);
    registered.clear();
    scope.reset();
}

void TestMenuOpeners::record(const char* key)
{
    // The recorder opens no form; it only notes what it was given. It captures this, so it may not
    // stay in the registry longer than the test object lives.
    OpenerRegistry::instance().add(QString::fromLatin1(key), [this](const QString& caption, const OpenerArgs& args) {
        calls.append({caption, args});
    });
    registered << QString::fromLatin1(key);
}

void TestMenuOpeners::entryTable()
{
    const std::vector<MenuItemDef>& items = MenuTree::mainMenu().items();
    // Checked first, because the loop uses one index for both lists.
    QCOMPARE(items.size(), std::size(kEntries));
    // Row i is compared with item i, so the order of the menu is checked as well as its content. A
    // new entry needs its row at the same place.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemDef& item = items[i];
        const EntryRow& row = kEntries[i];
        // Shown when a QVERIFY2 below fails, to tell which entry it was.
        const QByteArray where = QByteArray::number(row.key);
        QCOMPARE(item.key, row.key);
        QCOMPARE(item.caption, QString::fromUtf8(row.caption));
        const QString opener = QString::fromLatin1(row.opener);
        // The entry must leave its own opener empty and name an existing action, whose opener is
        // the text after the sign: "@backup" gives "backup". For a bare "@" that text is empty, so
        // the action must exist and have no opener.
        if (opener.startsWith(QLatin1Char('@'))) {
            QVERIFY2(item.opener.isEmpty(), where);
            const ActionDef* action = actionNamed(item.action);
            QVERIFY2(action, where);
            QCOMPARE(action->opener, opener.mid(1));
            // Arguments and caption belong to the action in this case, and actionTable checks
            // them.
            continue;
        }
        // An entry has either an action or an opener, never both. A heading has neither.
        QVERIFY2(item.action.isEmpty(), where);
        QCOMPARE(item.opener, opener);
        // Compared for headings too, which must carry the defaults: class 0, block 0, kind -1,
        // group 0.
        QCOMPARE(item.args, (OpenerArgs{row.assetClass, row.block, row.kind, row.reportGroup}));
        if (!item.opener.isEmpty())
            QCOMPARE(item.openerCaption(), expectedTitle(row));
    }
}

void TestMenuOpeners::actionTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<OpenerArgs>("args");
    QTest::addColumn<QString>("caption");
    // The default arguments, where kind is -1 and not 0.
    const OpenerArgs none;
    QTest::newRow("end") << "actKetThucLamViec" << "main.close" << none << "";
    QTest::newRow("year") << "actChonNam" << "main.chooseYear" << none << "";
    QTest::newRow("parameters") << "actCacThamSo" << "main.systemParameters" << none << "";
    QTest::newRow("backup") << "actSaoLuDuLieu" << "backup" << none << "";
    QTest::newRow("disc backup") << "actSaoCD" << "discBackup" << none << "";
    // The same report group as menu entry 265, but with an empty caption where the entry hands
    // over its own in upper case.
    QTest::newRow("books") << "actSoChiTiet" << "reportMenu" << OpenerArgs{.reportGroup = 10} << "";
    // The caption is a fixed text: no row of kEntries has report group 20, so there is no entry to
    // take one from.
    QTest::newRow("declarations") << "actSoTongHop" << "reportMenu" << OpenerArgs{.reportGroup = 20}
                                  << "BÁO CÁO KÊ KHAI TÀI SẢN CỐ ĐỊNH";
    // The same arguments as menu entry 90. The caption differs: the entry adds " - Tài sản quản
    // lý", the action does not.
    QTest::newRow("new other asset") << "Action11" << "otherCard" << OpenerArgs{3, 1, 1, 0}
                                     << "Nhập tăng mới tài sản khác";
    QTest::newRow("other-asset changes") << "Action12" << "otherChanges" << OpenerArgs{3, 0, 1, 0}
                                         << "Nhập biến động tài sản khác";
    QTest::newRow("wear") << "Action22" << "main.computeWear" << none << "";
    QTest::newRow("wear removal") << "Action23" << "main.removeWear" << none << "";
    // This action and the next exist without an opener, the case that a bare "@" in kEntries
    // describes.
    QTest::newRow("old data") << "actNhanDuLieu" << "" << none << "";
    QTest::newRow("ORVA90") << "Action24" << "" << none << "";
}

void TestMenuOpeners::actionTable()
{
    QFETCH(QString, name);
    QFETCH(QString, opener);
    QFETCH(OpenerArgs, args);
    QFETCH(QString, caption);
    const ActionDef* action = actionNamed(name);
    // Stops here for an unknown name, since the lines below read through the pointer.
    QVERIFY(action);
    QCOMPARE(action->opener, opener);
    QCOMPARE(action->args, args);
    QCOMPARE(action->openerCaption, caption);
}

void TestMenuOpeners::registeredOpenerGetsTheRow_data()
{
    QTest::addColumn<int>("key");          // a menu entry, or 0 for the action
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<OpenerArgs>("args");
    // The rows cover each caption rule: suffix, upper case, none and plain, with the action's own
    // caption beside them. This one has class 2, block 2 and kind 0, where 0 must arrive as 0 and
    // not as the default -1.
    QTest::newRow("motorbike balance, class 2")
        << 100 << "" << "vehicleCard" << "Nhập số dư tài sản là mô tô, xe máy - Tài sản chuyên dùng"
        << OpenerArgs{2, 2, 0, 0};
    // Only the class is named, so block stays 0 and kind -1, as in row 91 of kEntries.
    QTest::newRow("land changes, class 3") << 91 << "" << "landChanges"
                                           << "Nhập biến động tài sản là đất - Tài sản quản lý"
                                           << OpenerArgs{.assetClass = 3};
    QTest::newRow("all-assets report") << 265 << "" << "reportMenu" << "BÁO CÁO TẤT CẢ TÀI SẢN CỦA ĐƠN VỊ"
                                       << OpenerArgs{.reportGroup = 10};
    // Together with the row above, this opens the same form with the same group by two ways; only
    // the caption tells them apart.
    QTest::newRow("books from the bar") << 0 << "actSoChiTiet" << "reportMenu" << ""
                                        << OpenerArgs{.reportGroup = 10};
    QTest::newRow("online update, own caption") << 59 << "" << "onlineUpdate" << "" << OpenerArgs{};
    // kind has to be written out although it is 0, because the default is -1.
    QTest::newRow("motorbike batch decrease") << 128 << "" << "vehicleBatchDecrease"
                                              << "Giảm tài sản là mô tô, xe máy theo lô" << OpenerArgs{.kind = 0};
    QTest::newRow("new other asset, toolbar") << 0 << "Action11" << "otherCard" << "Nhập tăng mới tài sản khác"
                                              << OpenerArgs{3, 1, 1, 0};
    // This entry runs an action, so the call passes through the action and must still arrive just
    // once.
    QTest::newRow("backup, menu entry") << 10 << "" << "backup" << "" << OpenerArgs{};
}

void TestMenuOpeners::registeredOpenerGetsTheRow()
{
    QFETCH(int, key);
    QFETCH(QString, action);
    QFETCH(QString, opener);
    QFETCH(QString, caption);
    QFETCH(OpenerArgs, args);

    // Keeps the bytes alive for record(), which takes a plain pointer.
    const QByteArray name = opener.toLatin1();
    record(name.constData());
    TMainForm w;
    // Administrator rights enable the entry or action under test, whatever the row; a disabled one
    // would ignore trigger().
    w.ApplyMenuRights({}, 1, true);
    // Key 0 selects the action, any other key the menu entry.
    QAction* trigger = key ? w.menuItem(key) : w.mainAction(action);
    QVERIFY(trigger);
    QVERIFY(trigger->isEnabled());
    trigger->trigger();

    // Exactly one call: none would mean the wrong opener key, and two that an entry and its action
    // both opened the form. It also makes calls[0] below valid.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].caption, caption);
    QCOMPARE(calls[0].args, args);
    // An error on the way would have left a message here.
    QCOMPARE(presenter.messages.size(), 0);
}

void TestMenuOpeners::unregisteredOpenerLogsAndShowsNothing()
{
    TMainForm w;
    w.ApplyMenuRights({}, 1, true);
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    // The test means something only while these keys are free. If one were registered, its form
    // would open and the expected log line would not come.
    for (const char* key : {OpenerKey::LandCard, OpenerKey::ReportMenu, OpenerKey::ToolCatalog})
        QVERIFY(!OpenerRegistry::instance().contains(QString::fromLatin1(key)));

    // Has to stand before the trigger. Qt Test also fails the test if the announced message never
    // arrives, so each of these lines checks the log text as well as hiding it.
    QTest::ignoreMessage(QtInfoMsg, "opener registry: no form registered for landCard");
    w.menuItem(68)->trigger();
    QTest::ignoreMessage(QtInfoMsg, "opener registry: no form registered for reportMenu");
    // This one goes through an action, so both ways to an opener are covered.
    w.mainAction(QStringLiteral("actSoTongHop"))->trigger();
    QTest::ignoreMessage(QtInfoMsg, "opener registry: no form registered for toolCatalog");
    w.menuItem(152)->trigger();

    QCOMPARE(presenter.messages.size(), 0);
    QCOMPARE(QApplication::topLevelWidgets().size(), windowsBefore.size());
    // A missing form does not disable the entry; it can be chosen again.
    QVERIFY(w.menuItem(68)->isEnabled());
}

void TestMenuOpeners::failingOpenerReachesTheErrorHandler()
{
    // Added directly because record() can only register a recorder, and this opener has to throw.
    OpenerRegistry::instance().add(QString::fromLatin1(OpenerKey::HouseSearch), [](const QString&, const OpenerArgs&) {
        throw std::runtime_error("Không mở được danh sách");
    });
    // Noted by hand for cleanup(), since record() was not used.
    registered << QString::fromLatin1(OpenerKey::HouseSearch);
    TMainForm w;
    w.ApplyMenuRights({}, 1, true);
    // The exception must be caught on the way back from the opener. If it came out of trigger(),
    // the checks below would never run.
    w.menuItem(122)->trigger();
    QCOMPARE(presenter.messages.size(), 1);
    // Looks for the exception's text inside the message, so the handler may put words of its own
    // around it.
    QVERIFY2(presenter.last().text.contains(QStringLiteral("Không mở được danh sách")),
             qPrintable(presenter.last().text));
}

QTEST_MAIN(TestMenuOpeners)
#include "tst_menu_openers.moc"

/*
 * Holds the main menu and the main window's actions as tables built in code, and answers lookups
 * on them. The builders sub, btn and act make one entry each, addAssetMenu generates a whole asset
 * sub-menu from a list of keys, and buildMainMenu appends everything to one flat vector in which
 * parentKey forms the tree. mainMenu and mainActions build their table on first use and keep it.
 * The two tables refer to each other by text and number: an item names its action, and the
 * action's followsKey names an item, so they must be changed together.
 */
#include "core/MenuTree.h"

#include "core/OpenerKeys.h"


namespace {

using F = MenuItemDef;
using A = OpenerArgs;
using Title = MenuItemDef::Title;
constexpr unsigned L = F::Line;
constexpr unsigned H = F::NeverShown;
constexpr unsigned D = F::DisabledAtStart;
constexpr unsigned T = F::Tag999;
constexpr int Top = MenuTree::kTopLevel;
constexpr const char* None = "";  // an item the user can choose that does nothing
namespace K = OpenerKey;
namespace M = MainCommand;

MenuItemDef sub(int key, const char* name, const char* caption, int parent, unsigned flags = 0)
{
    MenuItemDef item;
    item.key = key;
    item.name = QString::fromLatin1(name);
    item.caption = QString::fromUtf8(caption);
    item.parentKey = parent;
    item.flags = flags | F::SubMenu;
    return item;
}

/// An item that opens what `opener` stands for, with these arguments and caption rule.
MenuItemDef btn(int key, const char* name, const char* caption, int parent, unsigned flags,
                const char* opener, OpenerArgs args = {}, Title title = Title::Entry)
{
    MenuItemDef item = sub(key, name, caption, parent, flags);
    // Overwrites the flags to drop the SubMenu bit that sub has set. With it left in, isSubMenu
    // would be true for a plain item and the rights walk would look for children below it.
    item.flags = flags;
    item.opener = QString::fromLatin1(opener);
    item.args = args;
    item.title = title;
    return item;
}

A cls(int assetClass) { return A{.assetClass = assetClass}; }
A kind(int kind) { return A{.kind = kind}; }
A group(int reportGroup) { return A{.reportGroup = reportGroup}; }

/// An item that runs an action, and carries the action's enabled state along.
MenuItemDef act(int key, const char* name, const char* caption, int parent, unsigned flags,
                const char* action)
{
    MenuItemDef item = sub(key, name, caption, parent, flags);
    item.flags = flags;
    // The opener stays empty; what the item opens is recorded in the ActionDef of this name. The
    // two are matched by text, so actSaoLuDuLieu has to be spelled the same way in both tables.
    item.action = QString::fromLatin1(action);
    return item;
}

// One cell of the asset layout. Its place in the array of 18 decides caption, opener and
// arguments; the struct adds only the key and the object name. A key of 0 keeps the place occupied
// so that the following cells do not shift.
struct KeyName {
    int key;  ///< 0: the class has no such row
    const char* name;
};

/// The three asset sub-menus share one layout of three blocks (opening balance, new
/// acquisition, changes) of six asset kinds; a group line stands above the second and third
/// blocks. The first two blocks open the cards (entry block 2, then 1), the third the change
/// browsers; every entry names its class, and vehicles and other assets their kind.
void addAssetMenu(std::vector<MenuItemDef>& out, int assetClass, int parent,
                  const KeyName (&rows)[18])
{
    // Indexed by block * 6 + k like rows, so the order must stay in step with kKinds: entry 9 is
    // block 1, kind 3, the new acquisition of a motorbike.
    static const char* const kCaptions[18] = {
        "Nhập số dư tài sản là đất", "Nhập số dư tài sản là nhà", "Nhập số dư tài sản là ô tô",
        "Nhập số dư tài sản là mô tô, xe máy", "Nhập số dư tài sản là phương tiện vận tải khác",
        "Nhập số dư tài sản khác",
        "Nhập tăng mới tài sản là đất", "Nhập tăng mới tài sản là nhà",
        "Nhập tăng mới tài sản là ô tô", "Nhập tăng mới tài sản là mô tô, xe máy",
        "Nhập tăng mới tài sản là phương tiện vận tải khác", "Nhập tăng mới tài sản khác",
        "Nhập biến động tài sản là đất", "Nhập biến động tài sản là nhà",
        "Nhập biến động tài sản là ô tô", "Nhập biến động tài sản là mô tô, xe máy",
        "Nhập biến động tài sản là phương tiện vận tải khác", "Nhập biến động tài sản khác"};
    // What stays the same for an asset kind in all blocks: the card opened by the first two, the
    // browser opened by the third, and the kind number. That number has a meaning only together
    // with its opener: 1 is a car for VehicleCard but an other asset for OtherCard.
    struct Kind {
        const char* card;
        const char* changes;
        int kind;
    };
    // Land, houses, cars, motorbikes, other transport, other assets.
    static const Kind kKinds[6] = {
        {K::LandCard, K::LandChanges, A::kNoKind}, {K::HouseCard, K::HouseChanges, A::kNoKind},
        {K::VehicleCard, K::VehicleChanges, 1},    {K::VehicleCard, K::VehicleChanges, 0},
        {K::OtherCard, K::OtherChanges, 2},        {K::OtherCard, K::OtherChanges, 1}};
    // Two entries are enough, because the third block passes 0 as its block argument and never
    // reads this array.
    static const int kCardBlock[2] = {2, 1};
    for (int block = 0; block < 3; ++block) {
        bool firstOfBlock = true;
        for (int k = 0; k < 6; ++k) {
            const KeyName& row = rows[block * 6 + k];
            if (row.key == 0)
                continue;
            // The line goes to the first entry present in a block, not to a fixed column, so a
            // block whose leading cell has key 0 would still get its separator. Block 0 gets none,
            // since it starts the sub-menu.
            const unsigned flags = (firstOfBlock && block > 0) ? L : 0u;
            firstOfBlock = false;
            const bool changes = block == 2;
            // Traced for class 3, row 11 (key 90): block is 1 and k is 5, so the entry opens
            // OtherCard with block 1 and kind 1. Row 17 (key 95) has the same k in block 2 and
            // opens OtherChanges with block 0 and kind 1.
            const A args{.assetClass = assetClass, .block = changes ? 0 : kCardBlock[block],
                         .kind = kKinds[k].kind};
            out.push_back(btn(row.key, row.name, kCaptions[block * 6 + k], parent, flags,
                              changes ? kKinds[k].changes : kKinds[k].card, args,
                              Title::EntryWithClass));
        }
    }
}

// Builds the list in display order: entries with the same parent appear in the order they are
// appended, while the keys jump about (1, 29, 30, 2, 4). A new entry needs a key no other entry
// uses, because find returns the first match and children gathers by parent key.
std::vector<MenuItemDef> buildMainMenu()
{
    std::vector<MenuItemDef> m;

    // The first four sub-menu captions carry ten trailing spaces; "Trợ giúp" none.
    m.push_back(sub(16, "dxBarSubItem4", "Hệ thống          ", Top, T));
    // Sub-menu 16 and the items 1, 29 and 30 are the ones tagged 999. disableMenus leaves just
    // these enabled, so a user can still log on or quit; without the tag on 16 the items would sit
    // under a disabled parent.
    m.push_back(act(1, "HtKeThuc", "Kết thúc làm việc", 16, T, "actKetThucLamViec"));
    m.push_back(btn(29, "htLogon", "Vào chương trình", 16, T, M::Logon));
    m.push_back(btn(30, "htLogout", "Ra khỏi chương trình", 16, T, M::Logout));
    m.push_back(act(2, "htChonNam", "Chọn năm làm việc", 16, L, "actChonNam"));
    m.push_back(act(4, "htThamSoHt", "Các tham số hệ thống", 16, L, "actCacThamSo"));
    m.push_back(sub(19, "dxBarSubItem9", "Quản lý người sử dụng", 16, L));
    m.push_back(btn(20, "mnhtGROUPMAN", "Quản lý nhóm người sử dụng", 19, 0, None));
    m.push_back(btn(21, "mnhtUSERMAN", "Quản lý người sử dụng", 19, L, M::UserManager));
    m.push_back(sub(13, "htSaoLuuvaPhucHoi", "Sao lưu và phục hồi dữ liệu", 16, L));
    m.push_back(act(10, "htSaoLuu", "Sao lưu dữ liệu", 13, 0, "actSaoLuDuLieu"));
    m.push_back(act(11, "htSaoLuuCD", "Sao lưu dữ liệu ra đĩa CD/DVD", 13, D, "actSaoCD"));
    m.push_back(btn(12, "HtPhucHoiDuLieu", "Phục hồi dữ liệu", 13, L | D, K::Restore, {}, Title::FormOwn));
    // A hidden entry keeps its key and its place: rightsItems does not test NeverShown, so the
    // rights walk still computes a state for 5.
    m.push_back(btn(5, "HtKiemtraCauTruc", "Kiểm tra cấu trúc các bảng", 16, L | H,
                    K::StructureCheck, {}, Title::FormOwn));
    m.push_back(btn(6, "HtChepduLieu", "Chép dữ liệu chuyển cấp trên", 16, L, None));
    m.push_back(btn(35, "HtChepduLieuCD", "Chép dữ liệu chuyển cấp trên ra CD/DVD", 16, 0, None));
    m.push_back(act(14, "htchuyendulieuZOB", "Nhận dữ liệu từ phần mềm cũ", 16, L | H,
                    "actNhanDuLieu"));
    m.push_back(act(64, "dxBarButton32", "Chuyển dữ liệu từ ORVA90 sang", 16, H, "Action24"));

    m.push_back(sub(17, "dxBarSubItem5", "Số liệu          ", Top));
    m.push_back(sub(67, "dxBarSubItem15", "Nhập số liệu tài sản đặc biệt", 17));
    // This class has no entries for motorbikes and other transport, so zeros fill the fourth and
    // fifth cell of each block and 12 of the 18 cells become entries. Key 68 opens LandCard for
    // block 2; key 72 opens it for block 1 below a line; key 76, also below a line, opens
    // LandChanges.
    addAssetMenu(m, 1, 67, {{68, "dxBarButton35"}, {69, "dxBarButton36"}, {70, "dxBarButton37"},
                         {0, ""}, {0, ""}, {71, "dxBarButton38"},
                         {72, "dxBarButton39"}, {73, "dxBarButton40"}, {74, "dxBarButton41"},
                         {0, ""}, {0, ""}, {75, "dxBarButton42"},
                         {76, "dxBarButton43"}, {77, "dxBarButton44"}, {78, "dxBarButton45"},
                         {0, ""}, {0, ""}, {79, "dxBarButton46"}});
    m.push_back(sub(96, "dxBarSubItem17", "Nhập số liệu tài sản chuyên dùng", 17, L));
    // All 18 cells are used here. The fifth of each block has a key outside the run: 145, 146 and
    // 147. Only the position in the array matters, so the keys need not ascend.
    addAssetMenu(m, 2, 96, {{97, "dxBarButton62"}, {98, "dxBarButton63"}, {99, "dxBarButton64"},
                         {100, "dxBarButton65"}, {145, "dxBarButton109"}, {101, "dxBarButton66"},
                         {102, "dxBarButton67"}, {103, "dxBarButton68"}, {104, "dxBarButton69"},
                         {105, "dxBarButton70"}, {146, "dxBarButton110"}, {106, "dxBarButton71"},
                         {107, "dxBarButton72"}, {108, "dxBarButton73"}, {109, "dxBarButton74"},
                         {110, "dxBarButton75"}, {147, "dxBarButton111"}, {111, "dxBarButton76"}});
    m.push_back(sub(80, "dxBarSubItem16", "Nhập số liệu tài sản phục vụ công tác quản lý", 17, L));
    addAssetMenu(m, 3, 80, {{81, "dxBarButton47"}, {82, "dxBarButton48"}, {83, "dxBarButton49"},
                         {84, "dxBarButton50"}, {148, "dxBarButton112"}, {85, "dxBarButton51"},
                         {86, "dxBarButton52"}, {87, "dxBarButton53"}, {88, "dxBarButton54"},
                         {89, "dxBarButton55"}, {149, "dxBarButton113"}, {90, "dxBarButton56"},
                         {91, "dxBarButton57"}, {92, "dxBarButton58"}, {93, "dxBarButton59"},
                         {94, "dxBarButton60"}, {150, "dxBarButton114"}, {95, "dxBarButton61"}});
    m.push_back(sub(112, "dxBarSubItem11", "Nhập số liệu công cụ dụng cụ", 17, L));
    m.push_back(btn(113, "dxBarButton77", "Nhập số dư công cụ dụng cụ", 112, 0, K::ToolOpeningBalance));
    m.push_back(btn(114, "dxBarButton78", "Nhập chứng từ tăng mới công cụ, dụng cụ", 112, L,
                    K::ToolReceipt));
    m.push_back(btn(115, "dxBarButton79", "Nhập chứng từ điều chuyển công cụ, dụng cụ", 112, L,
                    K::ToolTransfer));
    m.push_back(btn(117, "dxBarButton81", "Nhập chứng ghi giảm công cụ, dụng cụ", 112, L,
                    K::ToolIssue));
    m.push_back(btn(127, "dxBarButton91", "Giảm tài sản là ô tô theo lô", 17, L, K::VehicleBatchDecrease, kind(1)));
    m.push_back(btn(128, "dxBarButton92", "Giảm tài sản là mô tô, xe máy theo lô", 17, 0,
                    K::VehicleBatchDecrease, kind(0)));
    m.push_back(btn(126, "dxBarButton90", "Giảm tài sản khác theo lô", 17, 0, K::OtherBatchDecrease));
    m.push_back(btn(129, "dxBarButton93", "Điều chuyển tài sản là ô tô", 17, L, K::VehicleBatchTransfer, kind(1)));
    m.push_back(btn(130, "dxBarButton94", "Điều chuyển tài sản là mô tô, xe máy theo lô", 17, 0,
                    K::VehicleBatchTransfer, kind(0)));
    m.push_back(btn(131, "dxBarButton95", "Điều chuyển tài sản khác theo lô", 17, 0,
                    K::OtherBatchTransfer));
    m.push_back(btn(122, "dxBarButton86", "Tìm tài sản là nhà", 17, L, K::HouseSearch));
    m.push_back(btn(123, "dxBarButton87", "Tìm tài sản là ô tô", 17, 0, K::VehicleSearch, kind(1)));
    m.push_back(btn(125, "dxBarButton89", "Tìm tài sản là mô tô, xe máy", 17, 0, K::VehicleSearch, kind(0)));
    m.push_back(btn(124, "dxBarButton88", "Tìm tài sản khác", 17, 0, K::OtherSearch));
    m.push_back(act(44, "dxBarButton13", "Tính hao mòn tài sản cố định", 17, L, "Action22"));
    m.push_back(act(49, "dxBarButton18", "Xóa tính hao mòn tài sản cố định", 17, 0, "Action23"));

    m.push_back(sub(260, "dxBarSubItem6", "Mã hiệu          ", Top));
    m.push_back(btn(236, "mhDm", "Danh mục đơn vị quản lý", 260, 0, K::DepartmentCatalog));
    m.push_back(btn(62, "dxBarButton30", "Danh mục đối tượng sử dụng", 260, L, K::UsingUnitCatalog));
    m.push_back(btn(137, "dxBarButton101", "Danh mục đối tượng theo dõi 1", 260, L, None));
    m.push_back(btn(138, "dxBarButton102", "Danh mục đối tượng theo dõi 2", 260, 0, None));
    m.push_back(btn(66, "dxBarButton34", "Danh mục đơn vị cấp dưới", 260, L | H, K::SubordinateUnitCatalog, {}, Title::FormOwn));
    m.push_back(btn(132, "dxBarButton96", "Danh mục nhóm tài sản đặc biệt", 260, L, K::AssetTypeCatalog, cls(1)));
    m.push_back(btn(133, "dxBarButton97", "Danh mục nhóm tài sản chuyên dùng", 260, 0,
                    K::AssetTypeCatalog, cls(2)));
    m.push_back(btn(134, "dxBarButton98", "Danh mục nhóm tài sản phục vụ công tác", 260, 0,
                    K::AssetTypeCatalog, cls(3)));
    m.push_back(btn(135, "dxBarButton99", "Danh mục đơn vị ngành vessun", 260, L, K::SectorUnitCatalog));
    m.push_back(btn(139, "dxBarButton103", "Danh mục lực lượng", 260, L, None));
    m.push_back(btn(136, "dxBarButton100", "Danh mục chức danh", 260, L, K::TitleCatalog));
    m.push_back(btn(151, "dxBarButton115", "Danh mục nhóm công cụ, dụng cụ", 260, L,
                    K::ToolGroupCatalog));
    m.push_back(btn(152, "dxBarButton116", "Danh mục công cụ, dụng cụ", 260, 0, K::ToolCatalog));

    m.push_back(sub(271, "dxBarSubItem7", "Báo biểu          ", Top));
    // The report entries share one opener and are told apart by the group number they hand over.
    // EntryUpper derives the title from the menu text, so rewording a caption changes that title
    // too.
    m.push_back(btn(119, "dxBarButton83", "Báo cáo tài sản đặc biệt của đơn vị", 271, 0,
                    K::ReportMenu, group(50), Title::EntryUpper));
    m.push_back(btn(120, "dxBarButton84", "Báo cáo tài sản chuyên dùng của đơn vị", 271, L,
                    K::ReportMenu, group(60), Title::EntryUpper));
    m.push_back(btn(121, "dxBarButton85", "Báo cáo tài sản quản lý của đơn vị", 271, L,
                    K::ReportMenu, group(70), Title::EntryUpper));
    m.push_back(btn(265, "mnBBSOTHE", "Báo cáo tất cả tài sản của đơn vị", 271, L, K::ReportMenu, group(10), Title::EntryUpper));
    m.push_back(btn(141, "dxBarButton105", "Báo cáo công cụ, dụng cụ", 271, L, K::ReportMenu, group(80), Title::EntryUpper));
    m.push_back(btn(65, "dxBarButton33", "Báo cáo tài sản đặc biệt của đơn vị tổng hợp", 271, L,
                    K::ReportMenu, group(150), Title::EntryUpper));
    m.push_back(btn(142, "dxBarButton106", "Báo cáo tài sản chuyên dùng của đơn vị tổng hợp", 271, 0,
                    K::ReportMenu, group(160), Title::EntryUpper));
    m.push_back(btn(143, "dxBarButton107", "Báo cáo tài sản quản lý của đơn vị tổng hợp", 271, 0,
                    K::ReportMenu, group(170), Title::EntryUpper));
    m.push_back(btn(144, "dxBarButton108", "Báo cáo tất cả tài sản của đơn vị tổng hợp", 271, L,
                    K::ReportMenu, group(100), Title::EntryUpper));

    m.push_back(sub(18, "dxBarSubItem8", "Trợ giúp", Top));
    m.push_back(btn(61, "dxBarButton29", "Hướng dẫn sử dụng", 18, 0, M::UserGuide));
    m.push_back(btn(59, "dxBarButton28", "Cập nhật phiên bản mới", 18, L, K::OnlineUpdate, {}, Title::FormOwn));
    return m;
}

// The result is filled by position, so its order follows the members of ActionDef, where
// followsKey comes last although it is the third parameter here. Opener and opener caption default
// to empty text, which suits an action that opens nothing.
ActionDef action(const char* name, const char* caption, int followsKey, const char* opener = None,
                 OpenerArgs args = {}, const char* openerCaption = "")
{
    return {QString::fromLatin1(name), QString::fromUtf8(caption), QString::fromLatin1(opener), args,
            QString::fromUtf8(openerCaption), followsKey};
}

}  // namespace

// Derives the title from the entry on each call rather than storing it: key 68 gives "Nhập số dư
// tài sản là đất - Tài sản đặc biệt".
QString MenuItemDef::openerCaption() const
{
    switch (title) {
    case Title::Entry:
        return caption;
    case Title::EntryWithClass:
        switch (args.assetClass) {
        case 1: return caption + QStringLiteral(" - Tài sản đặc biệt");
        case 2: return caption + QStringLiteral(" - Tài sản chuyên dùng");
        // Class 3 and any value other than 1 and 2 end up here, so a new class needs its own case
        // or it gets the suffix of class 3.
        default: return caption + QStringLiteral(" - Tài sản quản lý");
        }
    case Title::EntryUpper:
        return caption.toUpper();
    case Title::FormOwn:
        break;
    }
    return {};
}

MenuTree::MenuTree(std::vector<MenuItemDef> items) : m_items(std::move(items)) {}

const MenuTree& MenuTree::mainMenu()
{
    // Built once on the first call and kept until the program ends, so pointers that find,
    // children and rightsItems return for this tree stay valid. For a locally built tree they last
    // only as long as its vector.
    static const MenuTree tree(buildMainMenu());
    return tree;
}

const std::vector<ActionDef>& MenuTree::mainActions()
{
    static const std::vector<ActionDef> actions = {
        action("actKetThucLamViec", "Kết thúc làm việc", 1, M::Close),
        action("actChonNam", "Chọn năm làm việc", 2, M::ChooseYear),
        action("actCacThamSo", "Các tham số hệ thống", 4, M::SystemParameters),
        action("actSaoLuDuLieu", "Sao lưu dữ liệu", 10, K::Backup),
        action("actSaoCD", "Sao lưu dữ liệu ra đĩa CD/DVD", 11, K::DiscBackup),
        // Opens what "Báo cáo tất cả tài sản của đơn vị" opens, untitled, and follows that item.
        action("actSoChiTiet", "Sổ, thẻ kế toán tài sản cố định", 265, K::ReportMenu, group(10)),
        // Report group 20 has no menu item.
        action("actSoTongHop", "Các báo cáo kê khai", kNoItem, K::ReportMenu, group(20),
               "BÁO CÁO KÊ KHAI TÀI SẢN CỐ ĐỊNH"),
        // The other-asset card of the administration class, so it follows the menu item that
        // opens the same form for class 3 and other assets (type 1); the change browser too,
        // as its changes item 95 opens it.
        action("Action11", "Nhập tăng mới tài sản khác", 90, K::OtherCard,
               A{.assetClass = 3, .block = 1, .kind = 1}, "Nhập tăng mới tài sản khác"),
        action("Action12", "Nhập biến động tài sản khác", 95, K::OtherChanges,
               A{.assetClass = 3, .kind = 1}, "Nhập biến động tài sản khác"),
        action("Action22", "Tính hao mòn tài sản cố định", 44, M::ComputeWear),
        action("Action23", "Xóa tính hao mòn tài sản cố định", 49, M::RemoveWear),
        action("actNhanDuLieu", "Nhận dữ liệu từ phần mềm cũ", 14),
        action("Action24", "Chuyển dữ liệu từ ORVA90 sang", 64),
    };
    return actions;
}

const MenuItemDef* MenuTree::find(int key) const
{
    // A linear scan. For kNoItem the main menu gives null, as no entry has the key -1, so a lookup
    // with an action's followsKey has to handle null.
    for (const MenuItemDef& item : m_items)
        if (item.key == key)
            return &item;
    return nullptr;
}

QList<const MenuItemDef*> MenuTree::children(int parentKey) const
{
    // Scans the whole list, so a parent may stand before or after its items. A key that no entry
    // names as its parent gives an empty list.
    QList<const MenuItemDef*> out;
    for (const MenuItemDef& item : m_items)
        if (item.parentKey == parentKey)
            out.append(&item);
    return out;
}

QList<const MenuItemDef*> MenuTree::rightsItems() const
{
    QList<const MenuItemDef*> out;
    // Nested loops instead of a recursion fix the depth at three levels. In the main menu the
    // result starts 16, 1, 29, 30, 2, 4, 19, 20, 21: sub-menu 19 comes before its own items, and
    // then the walk returns to level 2.
    for (const MenuItemDef* level1 : children(kTopLevel)) {
        if (!level1->isSubMenu())
            continue;
        out.append(level1);
        for (const MenuItemDef* level2 : children(level1->key)) {
            out.append(level2);
            if (!level2->isSubMenu())
                continue;
            for (const MenuItemDef* level3 : children(level2->key))
                out.append(level3);
        }
    }
    return out;
}

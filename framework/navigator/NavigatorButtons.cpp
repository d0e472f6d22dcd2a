/*
 * Holds the default name, caption, hint and glyph base of the navigator's buttons and sets up each
 * button widget. One constant table serves both the lookup function and the button constructor,
 * with the enumeration value as its index. The size of a button set is counted from its bit mask.
 */
#include "framework/navigator/NavigatorButtons.h"

#include <bit>

namespace {

// Row n belongs to button n, so the order must match TZKNavigateBtn: nbFirst has the value 3 and
// reads the fourth row. Too few rows would still compile and leave null pointers at the end.
const NavButtonInfo kButtons[kNavButtonCount] = {
    {"nbPhuCap", "Phụ cấp", "Nhập phụ cấp", "TZKNAVPHUCAP"},
    {"nbGiamTru", "Giảm trừ", "Nhập các khoản giảm trừ", "TZKNAVGIAMTRU"},
    {"nbTNKhac", "T.nhập khác", "Nhập các khoản thu nhập khác", "TZKNAVTNKHAC"},
    {"nbFirst", "Đầ&u", "Đầu", "TZKNAVFIRST"},
    {"nbPrior", "&Trước", "Trước", "TZKNAVPREVIOUS"},
    {"nbNext", "&Sau", "Sau", "TZKNAVNEXT"},
    {"nbLast", "&Cuối", "Cuối", "TZKNAVLAST"},
    {"nbCopyRecord", "&Chép", "Chép dữ liệu và thêm mới", "TZKNAVCOPYRECORD"},
    {"nbBatch", "Theo Lô", "Chép dữ liệu và nhập theo lô", "TZKNAVBATCH"},
    {"nbInsert", "&Mới (F4)", "Thêm mới", "TZKNAVINSERT"},
    {"nbNewItem", "&Dòng Ctừ", "Dòng chứng từ", "TZKNAVNEWITEM"},
    {"nbEdit", "Sửa (F3)", "Sửa", "TZKNAVEDIT"},
    {"nbDelete", "&Xóa", "Xóa", "TZKNAVDELETE"},
    {"nbPost", "&Ghi (F2)", "Ghi", "TZKNAVPOST"},
    {"nbCancel", "Phục hồi", "Hủy bỏ", "TZKNAVCANCEL"},
    {"nbRefresh", "Làm mới", "Làm mới", "TZKNAVREFRESH"},
    {"nbList", "Danh sách", "Danh sách", "TZKNAVLIST"},
    {"nbSearch", "Tìm", "Tìm kiếm", "TZKNAVSEARCH"},
    {"nbPrintPreview", "Xem", "Xem trước khi in", "TZKNAVPRINTPREVIEW"},
    {"nbPrint", "In", "In", "TZKNAVPRINT"},
    {"nbExpXML", "Kết xuất XML", "Kết xuất file XML", "TZKNAVEXPXML"},
    {"nbClose", "Thoát", "Thoát", "TZKNAVCLOSE"},
    {"nbSetBookmark", "Đánh dấu", "Set bookmark", "TZKNAVBOOK"},
    {"nbGotoBookMark", "Di chuyển", "Goto bookmark", "TZKNAVGOTO"},
};

}  // namespace

int TButtonSet::count() const
{
    return std::popcount(m_bits);
}

const NavButtonInfo& navButtonInfo(TZKNavigateBtn b)
{
    // There is no range check, so b must be below kNavButtonCount.
    return kButtons[b];
}

TZKNavButton::TZKNavButton(TZKNavigateBtn index, QWidget* parent) : QToolButton(parent), m_index(index)
{
    setObjectName(QString::fromLatin1(kButtons[index].name));
    setFocusPolicy(Qt::StrongFocus);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(false);
    setIconSize(QSize(20, 20));
    // Ignored makes a layout disregard the size hint, so a long caption cannot force the button
    // wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

/*
 * Builds the disposal voucher of four asset kinds from the shared voucher base, a header section
 * and a radio group whose choice is kept in MA_LY_DO. The constructor picks the reasons by kind
 * and passes the header's boxes to setUpCommon, which binds them and registers the date check.
 * When the date box is left, txtNgay_CtExit runs the base's date steps in turn, and a step that
 * refuses ends the rest.
 */
#include "changes/TL.h"

#include "changes/VoucherHeader.h"

#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "ui_TL.h"


using namespace ChangeKinds;
using Item = orv::data::DbRadioGroup::Item;

namespace {

/// The reasons of a disposal of `kind`, in the order shown.
QVector<Item> reasons(AssetKind kind)
{
    // Codes are plain ASCII; captions hold Vietnamese letters, which a Latin-1 conversion would
    // garble.
    const auto item = [](const char* code, const char* caption) {
        return Item{QString::fromLatin1(code), QString::fromUtf8(caption)};
    };
    // The same caption can carry another code per kind: "Thanh lý" is 033 for other assets, 031
    // for vehicles and 030 for houses, so the lists can't be merged by caption.
    switch (kind) {
    case AssetKind::Other:
        return {item("036", "Điều chuyển sang đơn vị khác"), item("037", "Bị thu hồi"), item("033", "Thanh lý"),
                item("034", "Bán"), item("039", "Tiêu hủy"), item("081", "Mất mát"), item("089", "Giảm khác")};
    case AssetKind::Vehicle:
        return {item("036", "Điều chuyển sang đơn vị khác"), item("037", "Bị thu hồi"), item("031", "Thanh lý"),
                item("032", "Bán"), item("035", "Điều chuyển ngoài hệ thống"), item("038", "Tiêu hủy"),
                item("081", "Mất mát"), item("089", "Giảm khác")};
    case AssetKind::House:
        return {item("036", "Điều chuyển sang đơn vị khác"), item("037", "Bị thu hồi"), item("030", "Thanh lý"),
                item("029", "Bán"), item("081", "Mất mát"), item("089", "Giảm khác")};
    case AssetKind::Land:
        return {item("036", "Điều chuyển sang đơn vị khác"), item("037", "Bị thu hồi"), item("028", "Chuyển nhượng"),
                item("089", "Giảm khác")};
    }
    return {};
}

}  // namespace

TTL_Form::TTL_Form(AssetKind kind, QWidget* owner) : TVoucherForm(kind, Disposal, owner), ui(new Ui::TTL_Panel)
{
    setObjectName(QStringLiteral("TTL_") + suffix(kind) + QStringLiteral("Form"));
    m_header = new TVoucherHeader(kind, clientArea());
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel});
    RgLY_DO_TANG = ui->RgLY_DO_TANG;
    RgLY_DO_TANG->setItems(reasons(kind), kind == AssetKind::Land ? 2 : 3);
    RgLY_DO_TANG->setDataSource(dsBD);
    RgLY_DO_TANG->setFieldName(QStringLiteral("MA_LY_DO"));

    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});
    if (kind == AssetKind::Land) {
        // The plot's address is the card's own.
        m_header->txtDia_Chi()->setDataSource(dsTS);
        m_header->txtDia_Chi()->setFieldName(QStringLiteral("DIA_CHI"));
    }
    handOnWhenLeft(RgLY_DO_TANG, {saveButton()});
    resize(640, 400);
}

TTL_Form::~TTL_Form()
{
    delete ui;
}

void TTL_Form::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    // Both orders reopen the query before refuseBeforeLastChange reads it. For the kinds other
    // than Other, a date outside the year is refused before the database is asked.
    if (assetKind() == AssetKind::Other)
        reopenMaxNgay();
    refuseOutsideYear(date);
    if (assetKind() != AssetKind::Other)
        reopenMaxNgay();
    refuseBeforeLastChange(date);
}

/*
 * Lays out the boxes for a change voucher and its asset, and fits them to the asset kind. It binds
 * no data itself: the voucher takes the boxes through the accessors and assetBoxes and attaches
 * its own sources. The kind given at construction settles both which boxes show and which fields
 * assetBoxes names, so the two must agree.
 */
#include "changes/VoucherHeader.h"

#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_VoucherHeader.h"

using ChangeKinds::AssetKind;

TVoucherHeader::TVoucherHeader(AssetKind kind, QWidget* parent) : QWidget(parent), m_kind(kind), ui(new Ui::TVoucherHeader)
{
    ui->setupUi(this);
    const bool land = kind == AssetKind::Land;
    // The casts give labels and edits one common type, without which the braced list can't be
    // deduced.
    for (QWidget* w : {static_cast<QWidget*>(ui->lbNAM_SX), static_cast<QWidget*>(ui->txtNAM_SX),
                       static_cast<QWidget*>(ui->lbTHOI_GIAN_SU_DUNG), static_cast<QWidget*>(ui->txtTHOI_GIAN_SU_DUNG)})
        w->setVisible(!land);
    ui->lbDia_Chi->setVisible(land);
    ui->txtDia_Chi->setVisible(land);
    // The address box is not among assetBoxes, whose boxes setUpCommon makes read-only, so it is
    // locked here.
    ui->txtDia_Chi->setReadOnly(true);
    ui->txtDia_Chi->setFocusPolicy(Qt::NoFocus);
    if (kind == AssetKind::House)
        ui->lbNAM_SX->setText(QStringLiteral("Năm xây dựng"));
}

TVoucherHeader::~TVoucherHeader()
{
    delete ui;
}

orv::data::DbEdit* TVoucherHeader::txtSo_Ct() const { return ui->txtSo_Ct; }
orv::data::DbDateEdit* TVoucherHeader::txtNgay_Ct() const { return ui->txtNgay_Ct; }
orv::data::DbEdit* TVoucherHeader::txtDIEN_GIAI() const { return ui->txtDIEN_GIAI; }
orv::data::DbEdit* TVoucherHeader::txtDia_Chi() const { return ui->txtDia_Chi; }
void TVoucherHeader::setGroupLabel(const QString& text) { ui->lbMa_LTS->setText(text); }

void TVoucherHeader::joinBands(const QString& caption)
{
    ui->lbChungTu->setText(caption);
    // Only the second heading goes; the asset's boxes stay visible under the first.
    ui->lbThongTin->hide();
}

QList<QPair<QLineEdit*, QString>> TVoucherHeader::assetBoxes() const
{
    QList<QPair<QLineEdit*, QString>> boxes{{ui->txtMa_LTS, QStringLiteral("MA_LOAI_TAI_SAN")},
                                            {ui->txtTen_Lts, QStringLiteral("TEN_LTS")},
                                            {ui->txtMa_Ts, QStringLiteral("MA_TAI_SAN")},
                                            {ui->txtTen_Ts, QStringLiteral("TEN_TAI_SAN")}};
    // Land yields four boxes, the others six. One year box serves two fields: NAM_XAY_DUNG for a
    // house, NAM_SX for a vehicle or other asset.
    if (m_kind != AssetKind::Land) {
        boxes.append({ui->txtNAM_SX, m_kind == AssetKind::House ? QStringLiteral("NAM_XAY_DUNG") : QStringLiteral("NAM_SX")});
        boxes.append({ui->txtTHOI_GIAN_SU_DUNG, QStringLiteral("THOI_GIAN_SU_DUNG")});
    }
    return boxes;
}

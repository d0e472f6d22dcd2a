/*
 * Builds the voucher that moves a house's floor area between uses, and checks it before it is
 * saved. The constructor stacks the header over the panel, gives the old-state query its SQL and
 * pairs each old area with the edit of its change; leaving the date then reads that state again.
 * The check in ownChecks() works on the fields of the change row, not on the edits.
 */
#include "changes/TDHT_NHA.h"

#include "changes/StateQueries.h"
#include "changes/VoucherHeader.h"

#include "core/TSDMD.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"

#include "ui_TDHT_NHA.h"

using namespace ChangeKinds;

namespace {

const QString area = QStringLiteral(",0.00;(,0.00)");

/// The uses a house's floor area is split over.
const char* const UseFields[] = {"LAM_TRU_SO_LV", "HD_SN", "KHAC_KD", "KHAC_CHO_THUE", "KHAC_LDLK", "KHAC_HONHOP", "KHAC"};

}  // namespace

TTDHT_NHAForm::TTDHT_NHAForm(QWidget* owner) : TChangeOfUseForm(AssetKind::House, owner), ui(new Ui::TTDHT_NHAPanel)
{
    setObjectName(QStringLiteral("TTDHT_NHAForm"));
    // The using units the code box is checked against are the unit's.
    if (!TSDMDF->qdDMDVTS.isActive()) {
        // The query belongs to the shared TSDMDF, so it may already be open when this form is
        // built. The parameter has to be set before open(), which reads with it.
        TSDMDF->qdDMDVTS.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
        TSDMDF->qdDMDVTS.open();
    }
    m_header = new TVoucherHeader(AssetKind::House, clientArea());
    m_header->setGroupLabel(QStringLiteral("Nhóm tài sản"));
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel}, panel);

    qdOldTs.setSql(StateQueries::houseUses());
    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});
    setUpUseCodes(ui->pnlUseCodes);

    // The index into UseFields ties an edit to its column, so both orders must stay in step: index
    // 2 binds txtKD to KHAC_KD. The total floor area has no edit for a change, as moving area
    // between uses leaves it alone.
    const struct { orv::data::DbNumberEdit* now; orv::data::DbNumberEdit* old; const char* field; } rows[] = {
        {nullptr, ui->txtTONG_DIEN_TICH_SAN_OLD, "TONG_DIEN_TICH_SAN"},
        {ui->txtTRu_SO_NN, ui->txtTRu_SO_NN_OLD, UseFields[0]},
        {ui->txtTHD_SN, ui->txtTHD_SN_OLD, UseFields[1]},
        {ui->txtKD, ui->txtKD_OLD, UseFields[2]},
        {ui->txtCho_Thue, ui->txtCho_Thue_OLD, UseFields[3]},
        {ui->txtLDLK, ui->txtLDLK_OLD, UseFields[4]},
        {ui->txtHONHOP, ui->txtHONHOP_OLD, UseFields[5]},
        {ui->txtKhac, ui->txtKhac_OLD, UseFields[6]}};
    for (const auto& r : rows)
        bindStateAndChange(r.now, r.old, QString::fromLatin1(r.field), area);
    chainCursorOrder(QList<QWidget*>{txtSo_Ct, txtNgay_Ct, m_header->txtDIEN_GIAI()} + useCodeBoxes()
                     + QList<QWidget*>{ui->txtTRu_SO_NN, ui->txtKD, ui->txtCho_Thue, ui->txtLDLK, ui->txtHONHOP,
                                       ui->txtKhac, ui->txtTHD_SN});
    // The Part's 774 pixels wide; as high as its rows need in this font.
    setFixedWidth(774);
    setFixedHeight(qMax(545 + 50, sizeHint().height()));
}

TTDHT_NHAForm::~TTDHT_NHAForm()
{
    delete ui;
}

void TTDHT_NHAForm::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    refuseOutsideYear(date);
    reloadOldState(date);
}

void TTDHT_NHAForm::ownChecks()
{
    refuseUnknownUsingUnit(txtMA_DVSD());
    // The changes move area between uses: exactly nothing may be gained or lost.
    orv::data::Currency moved;
    // Moving 20.00 from HD_SN to KHAC_KD gives -20.00 + 20.00 = 0 and passes; -20.00 against 19.99
    // leaves -0.01 and is refused.
    for (const char* f : UseFields)
        moved += rowField(QString::fromLatin1(f)).asCurrency();
    if (moved != orv::data::Currency())
        refuse(QStringLiteral("Tổng diện tích thay đổi trong hiện trạng sử dụng phải bằng 0"), ui->txtTRu_SO_NN);
}

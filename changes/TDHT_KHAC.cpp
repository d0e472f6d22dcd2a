/*
 * Builds the change-of-use voucher of other assets, with technical details, use codes and a choice
 * of use state. Leaving the date box reloads the earlier state and fills in technical data and use
 * state where the row has none, so typed entries survive a change of date. Saving requires a known
 * using unit and a chosen state.
 */
#include "changes/TDHT_KHAC.h"

#include "changes/StateQueries.h"
#include "changes/VoucherHeader.h"

#include "core/TSDMD.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "ui_TDHT_KHAC.h"

using namespace ChangeKinds;

TTDHT_KHACForm::TTDHT_KHACForm(QWidget* owner)
    : TChangeOfUseForm(AssetKind::Other, owner), ui(new Ui::TTDHT_KHACPanel)
{
    setObjectName(QStringLiteral("TTDHT_KHACForm"));
    m_header = new TVoucherHeader(AssetKind::Other, clientArea());
    m_header->setGroupLabel(QStringLiteral("Thuộc nhóm TS"));
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel}, panel);
    opHien_Trang = ui->opHien_Trang;

    qdOldTs.setSql(StateQueries::oldState(AssetKind::Other));
    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});

    const struct { orv::data::DbEdit* box; const char* field; } boxes[] = {
        {ui->txtvat_lieu_than_vo, "vat_lieu_than_vo"}, {ui->txtBIEN_KIEM_SOAT, "bien_kiem_soat"},
        {ui->txtso_may, "so_may"}, {ui->txtcong_suat, "cong_suat"}};
    // All four are free text bound straight to the change row and limited to 30 characters.
    for (const auto& b : boxes) {
        b.box->setDataSource(dsBD);
        b.box->setFieldName(QString::fromLatin1(b.field));
        b.box->setMaxTextLength(30);
    }
    setUpUseCodes(ui->pnlUseCodes);
    // The numbers are what HIEN_TRANG_SU_DUNG stores. stateChosen accepts exactly 1 to 6, so
    // adding an item means widening that range too.
    opHien_Trang->setItems({{1, QStringLiteral("QLNN")},
                            {2, QStringLiteral("HĐ sự nghiệp  - Kinh doanh")},
                            {3, QStringLiteral("HĐ sự nghiệp  - Không kinh doanh")},
                            {4, QStringLiteral("Cho thuê")},
                            {5, QStringLiteral("Liên doanh, liên kết")},
                            {6, QStringLiteral("Sử dụng khác")}},
                           3);
    opHien_Trang->setDataSource(dsBD);
    opHien_Trang->setFieldName(QStringLiteral("HIEN_TRANG_SU_DUNG"));
    handOnWhenLeft(opHien_Trang, {saveButton()});
    chainCursorOrder(QList<QWidget*>{txtSo_Ct, txtNgay_Ct, m_header->txtDIEN_GIAI(), ui->txtvat_lieu_than_vo,
                                     ui->txtBIEN_KIEM_SOAT, ui->txtso_may, ui->txtcong_suat}
                     + useCodeBoxes() + QList<QWidget*>{opHien_Trang});

    // The Part's 774 pixels wide; as high as its rows need in this font.
    setFixedWidth(774);
    // At least 522 pixels, or more when the font makes the rows need it.
    setFixedHeight(qMax(472 + 50, sizeHint().height()));
}

TTDHT_KHACForm::~TTDHT_KHACForm()
{
    delete ui;
}

bool TTDHT_KHACForm::stateChosen() const
{
    // Reads the row, not the radio group. The value 0, written when no earlier state is found,
    // counts as not chosen.
    const int state = rowField(QStringLiteral("HIEN_TRANG_SU_DUNG")).asInteger();
    return state >= 1 && state <= 6;
}

void TTDHT_KHACForm::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    refuseOutsideYear(date);
    reloadOldState(date);
    // Taken after the reload, so it tells whether a state exists for the new date.
    const bool found = !qdOldTs.isEmpty();
    if (technicalDataText().trimmed().isEmpty() && found) {
        editRow();
        rowField(QStringLiteral("THONG_SO_KT")).setValue(qdOldTs.fieldByName(QStringLiteral("THONG_SO_KT")).value());
    }
    // With an earlier state of 3 and nothing chosen, the row gets 3; with no earlier state it gets
    // 0, and ownChecks refuses until the user picks one. A state already between 1 and 6 is kept.
    if (!stateChosen()) {
        editRow();
        rowField(QStringLiteral("HIEN_TRANG_SU_DUNG"))
            .setAsInteger(found ? qdOldTs.fieldByName(QStringLiteral("HIEN_TRANG_SU_DUNG")).asInteger() : 0);
    }
    // Comes last, so the boxes are already filled for the new date when it is refused.
    refuseOnOrAfterDisposal(date);
}

void TTDHT_KHACForm::ownChecks()
{
    refuseUnknownUsingUnit(txtMA_DVSD());
    if (!stateChosen())
        refuse(QStringLiteral("Chưa chọn hiện trạng sử dụng"), opHien_Trang);
}

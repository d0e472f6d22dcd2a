/*
 * Sets up the change-of-use voucher of a vehicle as pairs of boxes: the old one reads the state
 * query through dsOldTs, the new one edits the change row through dsBD. The constructor does
 * nearly all the work by binding each pair, the use codes and the two radio groups. After that,
 * leaving the date refreshes the old side, and ownChecks() looks at the using unit before a save.
 */
#include "changes/TDHT_OTO.h"

#include "changes/StateQueries.h"
#include "changes/VoucherHeader.h"

#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "ui_TDHT_OTO.h"

#include <QLayout>

using namespace ChangeKinds;

namespace {

/// The six states of use, as every change-of-use voucher offers them.
QList<orv::data::DbRadioGroup::Item> statesOfUse()
{
    // The number is the value the radio group exchanges with HIEN_TRANG_SU_DUNG, so renumbering
    // would change what rows already saved mean; the caption is only shown.
    return {{1, QStringLiteral("QLNN")},
            {2, QStringLiteral("HĐ sự nghiệp  - Kinh doanh")},
            {3, QStringLiteral("HĐ sự nghiệp  - Không kinh doanh")},
            {4, QStringLiteral("Cho thuê")},
            {5, QStringLiteral("Liên doanh, liên kết")},
            {6, QStringLiteral("Sử dụng khác")}};
}

}  // namespace

TTDHT_OTOForm::TTDHT_OTOForm(QWidget* owner) : TChangeOfUseForm(AssetKind::Vehicle, owner), ui(new Ui::TTDHT_OTOPanel)
{
    setObjectName(QStringLiteral("TTDHT_OTOForm"));
    m_header = new TVoucherHeader(AssetKind::Vehicle, clientArea());
    m_header->setGroupLabel(QStringLiteral("Nhóm tài sản"));
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel}, panel);
    // The loop over both groups further down goes through these members, so they must be set
    // before it.
    opHien_TrangOld = ui->opHien_TrangOld;
    opHien_Trang = ui->opHien_Trang;

    qdOldTs.setSql(StateQueries::oldState(AssetKind::Vehicle));
    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});

    // Each datum's state (left, read-only) and its new value (right).
    const struct { QLineEdit* old; QLineEdit* now; const char* field; int length; } data[] = {
        {ui->txtBIEN_KIEM_SOATold, ui->txtBIEN_KIEM_SOAT, "BIEN_KIEM_SOAT", 20},
        {ui->txtso_khung_old, ui->txtso_khung, "so_khung", 30},
        {ui->txtso_may_old, ui->txtso_may, "so_may", 30},
        {ui->txtso_cho_ngoi_old, ui->txtso_cho_ngoi, "so_cho_ngoi", 0},
        {ui->txtdungtich_xilanh_old, ui->txtdungtich_xilanh, "dungtich_xilanh", 0}};
    for (const auto& d : data) {
        // Both boxes of a pair use the same field name and differ only in their source, so the
        // state query has to return its columns under the names of the change row.
        for (QLineEdit* box : {d.old, d.now}) {
            orv::data::DataAwareEditor* editor = orv::data::dataAwareEditorOf(box);
            editor->setDataSource(box == d.old ? dsOldTs : dsBD);
            editor->setFieldName(QString::fromLatin1(d.field));
            // The type of the box picks the branch. Number boxes show whole numbers and never use
            // the table's length, hence the 0 for seats and cylinder capacity; every other box in
            // the table must be a DbEdit for the static_cast to hold.
            if (auto* number = qobject_cast<orv::data::DbNumberEdit*>(box)) {
                number->setDisplayFormat(QStringLiteral(",0"));
                number->setEditFormat(QStringLiteral(",0"));
            } else {
                static_cast<orv::data::DbEdit*>(box)->setMaxTextLength(d.length);
            }
        }
        // Read-only alone would still let the cursor in; without a focus policy neither Tab nor a
        // click stops here.
        d.old->setReadOnly(true);
        d.old->setFocusPolicy(Qt::NoFocus);
    }
    setUpUseCodes(ui->pnlUseCodes);
    // One column, so that the long captions stay whole; the six rows close together, so that
    // the voucher fits a 768-line screen.
    for (orv::data::DbRadioGroup* g : {opHien_TrangOld, opHien_Trang}) {
        g->setItems(statesOfUse(), 1);
        g->layout()->setSpacing(2);
    }
    opHien_TrangOld->setDataSource(dsOldTs);
    opHien_TrangOld->setFieldName(QStringLiteral("HIEN_TRANG_SU_DUNG"));
    opHien_TrangOld->setEnabled(false);
    opHien_Trang->setDataSource(dsBD);
    opHien_Trang->setFieldName(QStringLiteral("HIEN_TRANG_SU_DUNG"));
    handOnWhenLeft(opHien_Trang, {saveButton()});
    chainCursorOrder(QList<QWidget*>{txtSo_Ct, txtNgay_Ct, m_header->txtDIEN_GIAI(), ui->txtBIEN_KIEM_SOAT, ui->txtso_khung,
                                     ui->txtso_may, ui->txtso_cho_ngoi, ui->txtdungtich_xilanh}
                     + useCodeBoxes() + QList<QWidget*>{opHien_Trang});
    // The Part's 774 pixels wide; as high as its rows need in this font.
    setFixedWidth(774);
    setFixedHeight(qMax(591 + 50, sizeHint().height()));
}

TTDHT_OTOForm::~TTDHT_OTOForm()
{
    delete ui;
}

void TTDHT_OTOForm::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    refuseOutsideYear(date);
    // Runs at every exit, even when the date is unchanged, and before the disposal check.
    reloadOldState(date);
    refuseOnOrAfterDisposal(date);
}

void TTDHT_OTOForm::ownChecks()
{
    refuseUnknownUsingUnit(txtMA_DVSD());
}

/*
 * Runs the voucher that raises or lowers the value and area of a plot of land. One form serves
 * both directions: the constructor builds the increase look, and applyDecreaseLook() swaps
 * captions and reason groups afterwards. The amounts are bound straight to the change row, so
 * nothing is computed while typing; ownChecks() compares the area with its uses only when the
 * voucher is checked.
 */
#include "changes/TG_DAT.h"

#include "changes/StateQueries.h"
#include "changes/VoucherHeader.h"

#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"
#include "platform/data/widgets/DbRadioGroup.h"

#include "ui_TG_DAT.h"

using namespace ChangeKinds;
using orv::data::Currency;
using orv::data::DbNumberEdit;
using Item = orv::data::DbRadioGroup::Item;

namespace {

const QString money = QStringLiteral(",0;(,0)");
const QString area = QStringLiteral(",0.00;(,0.00)");

/// The use columns whose areas make up the plot's area.
const char* const UseFields[] = {"LAM_TRU_SO_NN", "LAM_CO_SO_HD_SN", "KHAC_KD", "KHAC_CHO_THUE", "KHAC_LDLK", "KHAC"};

}  // namespace

TTG_DATForm::TTG_DATForm(QWidget* owner) : TVoucherForm(AssetKind::Land, Increase, owner), ui(new Ui::TTG_DATPanel)
{
    setObjectName(QStringLiteral("TTG_DATForm"));
    m_header = new TVoucherHeader(AssetKind::Land, clientArea());
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    stackSections({m_header, panel});
    RgLY_DO_TANG = ui->RgLY_DO_TANG;
    RgLY_DO_GIAM = ui->RgLY_DO_GIAM;
    lbgNguyenGia = ui->lbgNguyenGia;
    lbLy_Do = ui->lbLy_Do;

    qdOldTs.setSql(StateQueries::oldState(AssetKind::Land));
    setUpCommon({m_header->txtSo_Ct(), m_header->txtNgay_Ct(), m_header->txtDIEN_GIAI(), m_header->assetBoxes()});
    // The address is the plot's as of the voucher date.
    m_header->txtDia_Chi()->setDataSource(dsOldTs);
    m_header->txtDia_Chi()->setFieldName(QStringLiteral("DIA_CHI"));

    const auto item = [](const char* code, const char* caption) { return Item{QString::fromLatin1(code), QString::fromUtf8(caption)}; };
    // The codes are what goes into MA_LY_DO. They differ between the two groups, so a stored code
    // also tells the direction: 014 is more area, 022 less.
    RgLY_DO_TANG->setItems({item("013", "Tăng giá đất"), item("014", "Tăng diện tích đất")}, 2);
    RgLY_DO_GIAM->setItems({item("021", "Giảm giá đất"), item("022", "Giảm diện tích đất")}, 2);
    // Both groups write the same column, which works because just one of them is visible at a
    // time.
    for (orv::data::DbRadioGroup* g : {RgLY_DO_TANG, RgLY_DO_GIAM}) {
        g->setDataSource(dsBD);
        g->setFieldName(QStringLiteral("MA_LY_DO"));
        handOnWhenLeft(g, {saveButton()});
    }
    RgLY_DO_GIAM->hide();
    bindAmounts();
    setCursorOrder();
    // At least what its rows need in this font: squeezed, the use boxes lose their text.
    setFixedSize(QSize(767, 550).expandedTo(minimumSizeHint()));
}

TTG_DATForm::~TTG_DATForm()
{
    delete ui;
}

void TTG_DATForm::bindAmounts()
{
    // Each use edit is tied to its column by its index in UseFields; reordering that list without
    // these rows would store areas under the wrong use.
    const struct { DbNumberEdit* now; DbNumberEdit* old; const char* field; const QString& format; } rows[] = {
        {ui->txtDIEN_TICH, ui->txtDIEN_TICH_OLD, "DIEN_TICH", area},
        {ui->txtGIA_TRI, ui->txtGIA_TRI_OLD, "GIA_TRI", money},
        {ui->txtTRu_SO_NN, ui->txtTRu_SO_NN_OLD, UseFields[0], area},
        {ui->txtTHD_SN, ui->txtTHD_SN_OLD, UseFields[1], area},
        {ui->txtKD, ui->txtKD_OLD, UseFields[2], area},
        {ui->txtCho_Thue, ui->txtCho_Thue_OLD, UseFields[3], area},
        {ui->txtLDLK, ui->txtLDLK_OLD, UseFields[4], area},
        {ui->txtKhac, ui->txtKhac_OLD, UseFields[5], area},
    };
    for (const auto& r : rows)
        bindStateAndChange(r.now, r.old, QString::fromLatin1(r.field), r.format);
}

void TTG_DATForm::setCursorOrder()
{
    QList<QWidget*> order;
    // Both reason groups are in the chain, since Tab passes over the hidden one. In the decrease
    // look the reason follows txtTHD_SN, in the increase look it follows txtKhac, just before the
    // save button.
    order << txtSo_Ct << txtNgay_Ct << m_header->txtDIEN_GIAI() << ui->txtDIEN_TICH << ui->txtGIA_TRI << ui->txtTRu_SO_NN
          << ui->txtTHD_SN << RgLY_DO_GIAM << ui->txtKD << ui->txtCho_Thue << ui->txtLDLK << ui->txtKhac << RgLY_DO_TANG
          << saveButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Changes only what is shown: neither the change row nor the Increase kind given to the base class
// is touched here.
void TTG_DATForm::applyDecreaseLook()
{
    lbgNguyenGia->setText(QStringLiteral("Diện tích, nguyên giá giảm"));
    lbLy_Do->setText(QStringLiteral("Lý do giảm"));
    RgLY_DO_GIAM->show();
    RgLY_DO_GIAM->setEnabled(true);
    RgLY_DO_TANG->hide();
}

void TTG_DATForm::txtNgay_CtExit()
{
    const QDate date = dateLeft();
    refuseOutsideYear(date);
    // For the stored date the state at hand stays as it is, without another query.
    if (date != storedDate())
        reloadOldState(date);
}

void TTG_DATForm::ownChecks()
{
    // Only the sum counts. An area of 100.00 with uses of 60.00 and 40.00 passes, with 60.00 and
    // 39.99 it is refused; a change of value alone passes with the area and all uses at 0.
    Currency uses;
    for (const char* f : UseFields)
        uses += rowField(QString::fromLatin1(f)).asCurrency();
    if (rowField(QStringLiteral("DIEN_TICH")).asCurrency() != uses)
        refuse(QStringLiteral("Tổng diện tích trong hiện trạng sử dụng khác với diện tích khuôn viên đất"), ui->txtTRu_SO_NN);
}

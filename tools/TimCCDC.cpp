/*
 * Collects search criteria in a dialog and leaves their use to the caller. The constructor
 * connects two kinds of exit check: a ToolCodeField on each of the three code boxes, and this
 * form's eventFilter for the two dates and the amount mode. The mode is worked out anew from the
 * combo index through AmountCondition::modeOf wherever it is needed, so the enabled boxes and the
 * result of criteria() follow the same rule.
 */
#include "tools/TimCCDC.h"

#include "tools/ToolCodeField.h"

#include "core/TSDMD.h"
#include "framework/forms/SearchBoxes.h"
#include "framework/lookup/zkLookup.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/MsgBox.h"

#include "ui_TimCCDC.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using SearchBoxes::dateIn;

/// The amount as typed; an empty or unreadable box is 0.
double amountOf(const QLineEdit* box)
{
    // The result is tested before use because a box may hold no amount. After this step the caller
    // can't tell such a box from a typed 0.
    const auto v = SearchBoxes::amountIn(box);
    return v ? v->toDouble() : 0.0;
}

}  // namespace

TTimCCDCForm::TTimCCDCForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TTimCCDCPanel)
{
    setObjectName(QStringLiteral("TTimCCDCForm"));
    setWindowTitle(QStringLiteral("Tìm chứng từ kế toán"));
    auto* layout = new QVBoxLayout(clientArea());
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    SearchBoxes::setYear(ui->txtTu_Ngay, ui->txtDen_Ngay, TSDMDF->M_Nam);
    SearchBoxes::fillAmountModes(ui->cboLocTien);
    SearchBoxes::amountBoxes({ui->txtTien1, ui->txtTien2});
    // The change handler is connected only further down, so this loop sets the first state of both
    // boxes itself.
    for (QLineEdit* amount : {ui->txtTien1, ui->txtTien2}) {
        amount->setText(QStringLiteral("0"));
        amount->setEnabled(false);
    }
    connect(ui->cboLocTien, &QComboBox::currentIndexChanged, this, [this] { cboLocTienChange(); });
    // The date and mode exits reach eventFilter through the form's filter on the application.

    struct CodeBox {
        QLineEdit* code;
        QLineEdit* name;
        orv::data::Dataset* catalog;
        const char* lookupName;
        QString caption;
    };
    const CodeBox boxes[] = {
        {ui->txtMa_Pb, ui->txtTen_Pb, &TSDMDF->qdDmpb, "LuPB", QStringLiteral("Chọn phòng ban")},
        {ui->txtma_dvsd, ui->txtten_dvsd, &TSDMDF->qdDMDVTS, "LuDvsd", QStringLiteral("Chọn đơn vị")},
        {ui->txtMa_Ccdc, ui->txtTen_Ccdc, &TSDMDF->qdDmCCDC, "LuVT", QStringLiteral("Chọn công cụ, dụng cụ")},
    };
    for (const CodeBox& b : boxes) {
        auto* lookup = new TZkLookup(this);
        lookup->setObjectName(QString::fromLatin1(b.lookupName));
        lookup->setLookupDataSet(b.catalog);
        lookup->KeyField = QStringLiteral("MA_HIEU");
        lookup->SearchField = QStringLiteral("MA_HIEU");
        lookup->DataReadOnly = true;
        // A blank code passes the exit check without a lookup, because none of the three codes is
        // required; F5 still opens the list.
        ToolCodeField::Spec spec;
        spec.caption = b.caption;
        spec.required = false;
        // The callbacks run long after the constructor has ended. They capture these two pointers
        // by value, because `b` refers to a local array that is gone by then.
        QLineEdit* name = b.name;
        orv::data::Dataset* catalog = b.catalog;
        // The catalogs are shared through TSDMDF, so a filter set elsewhere could hide a code from
        // the lookup. It is lifted before each check, and true lets the check go on.
        spec.prepare = [catalog] {
            catalog->setFiltered(false);
            return true;
        };
        // Only the name is filled in here, as ToolCodeField::check() writes the accepted code into
        // its box itself.
        spec.accepted = [name](const QString&, const QString& text) { name->setText(text); };
        spec.cleared = [name] { name->clear(); };
        new ToolCodeField(b.code, lookup, spec, this);
    }
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    adjustSize();
    SearchBoxes::centreAcross(this);
}

TTimCCDCForm::~TTimCCDCForm()
{
    delete ui;
}

QLineEdit* TTimCCDCForm::txtTu_Ngay() const { return ui->txtTu_Ngay; }
QLineEdit* TTimCCDCForm::txtDen_Ngay() const { return ui->txtDen_Ngay; }
QLineEdit* TTimCCDCForm::txtMa_Pb() const { return ui->txtMa_Pb; }
QLineEdit* TTimCCDCForm::txtma_dvsd() const { return ui->txtma_dvsd; }
QLineEdit* TTimCCDCForm::txtMa_Ccdc() const { return ui->txtMa_Ccdc; }
QLineEdit* TTimCCDCForm::txtTen_Pb() const { return ui->txtTen_Pb; }
QLineEdit* TTimCCDCForm::txtten_dvsd() const { return ui->txtten_dvsd; }
QLineEdit* TTimCCDCForm::txtTen_Ccdc() const { return ui->txtTen_Ccdc; }
QComboBox* TTimCCDCForm::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TTimCCDCForm::txtTien1() const { return ui->txtTien1; }
QLineEdit* TTimCCDCForm::txtTien2() const { return ui->txtTien2; }

ToolSearchCriteria TTimCCDCForm::criteria() const
{
    // Both amounts are read even when their boxes are disabled, so the mode must decide whether
    // they count. With 100 and 200 typed under Between and the mode then set back to Ignore, the
    // result still carries 100 and 200.
    ToolSearchCriteria c;
    c.from = dateIn(ui->txtTu_Ngay);
    c.to = dateIn(ui->txtDen_Ngay);
    c.maPb = ui->txtMa_Pb->text().trimmed();
    c.maDvsd = ui->txtma_dvsd->text().trimmed();
    c.maCcdc = ui->txtMa_Ccdc->text().trimmed();
    c.mode = AmountCondition::modeOf(ui->cboLocTien->currentIndex());
    c.amount1 = amountOf(ui->txtTien1);
    c.amount2 = amountOf(ui->txtTien2);
    return c;
}

void TTimCCDCForm::cboLocTienChange()
{
    const auto mode = AmountCondition::modeOf(ui->cboLocTien->currentIndex());
    // Ignore disables both boxes, Between enables both, and the other modes leave just the first
    // one open. The texts stay as they are.
    ui->txtTien1->setEnabled(mode != AmountMode::Ignore);
    ui->txtTien2->setEnabled(mode == AmountMode::Between);
}

void TTimCCDCForm::cboLocTienExit()
{
    // The boxes are brought up to date first, because a disabled txtTien1 could not take the focus
    // below.
    cboLocTienChange();
    const auto mode = AmountCondition::modeOf(ui->cboLocTien->currentIndex());
    FormSteps::focusLater(mode == AmountMode::Ignore ? static_cast<QWidget*>(btChapNhan()) : ui->txtTien1);
}

bool TTimCCDCForm::dateExit(QLineEdit* box, const QString& missing)
{
    // The dialog neither compares the dates nor checks their year; a text that is no date
    // counts as no date.
    if (dateIn(box).isValid())
        return true;
    Attention(missing);
    FormSteps::focusLater(box);
    return false;
}

bool TTimCCDCForm::eventFilter(QObject* watched, QEvent* event)
{
    // Focus changes while the dialog is hidden raise no message.
    if (event->type() == QEvent::FocusOut && isVisible()) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening the combo's list also takes the focus away, but
        // the user has not left the box. The message box of dateExit would otherwise count as
        // another exit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == ui->txtTu_Ngay)
                dateExit(ui->txtTu_Ngay, QStringLiteral("Chưa vào từ ngày"));
            else if (watched == ui->txtDen_Ngay)
                dateExit(ui->txtDen_Ngay, QStringLiteral("Chưa vào đến ngày"));
            else if (watched == ui->cboLocTien)
                cboLocTienExit();
        }
    }
    // The event goes on to the base class in each case, so these checks never block the focus
    // change; they send the focus back afterwards.
    return TBaseForm::eventFilter(watched, event);
}

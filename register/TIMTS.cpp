/*
 * Collects search criteria in a fixed-size dialog, checks boxes as they are left and returns the
 * values through criteria(). eventFilter recognises an exit or F5 and routes it to dateExit,
 * cboLocTienExit or codeExit. F5Press carries the kind of event from eventFilter to codeExit and
 * is cleared once the event is handled. The lookups leave their catalogs on the chosen row, from
 * which codeExit reads the code's name.
 */
#include "register/TIMTS.h"

#include "core/TSDMD.h"
#include "framework/forms/ExitEvent.h"
#include "framework/forms/SearchBoxes.h"
#include "framework/lookup/CodeFieldLookup.h"
#include "framework/lookup/zkLookup.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"
#include "framework/messages/SilentAbort.h"
#include "framework/utility/AmountText.h"
#include "platform/data/Currency.h"

#include "ui_TIMTS.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

using OtherAssetSearch::AmountMode;

TTimTSForm::TTimTSForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TTimTSPanel)
{
    setObjectName(QStringLiteral("TTimTSForm"));
    setWindowTitle(QStringLiteral("Tìm chứng từ kế toán"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(clientArea());
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);

    SearchBoxes::setYear(ui->txtTu_Ngay, ui->txtDen_Ngay, TSDMDF->M_Nam);
    SearchBoxes::fillAmountModes(ui->cboLocTien);
    SearchBoxes::amountBoxes({ui->txtTien1, ui->txtTien2});
    // Both amounts start disabled; cboLocTienExit enables them according to the chosen condition.
    ui->txtTien1->setEnabled(false);
    ui->txtTien2->setEnabled(false);
    for (QLineEdit* code : {ui->txtMa_Pb, ui->txtMa_Lts})
        SearchBoxes::upperCaseAsTyped(code);
    LuPB = codeLookup(this, "LuPB", &TSDMDF->qdDmpb);
    LuLTS = codeLookup(this, "LuLTS", nullptr);
    // The exits of the boxes reach eventFilter through the form's filter on the application.
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    adjustSize();
    SearchBoxes::centreAcross(this);
}

TTimTSForm::~TTimTSForm()
{
    delete ui;
}

QLineEdit* TTimTSForm::txtTu_Ngay() const { return ui->txtTu_Ngay; }
QLineEdit* TTimTSForm::txtDen_Ngay() const { return ui->txtDen_Ngay; }
QComboBox* TTimTSForm::cboLocTien() const { return ui->cboLocTien; }
QLineEdit* TTimTSForm::txtTien1() const { return ui->txtTien1; }
QLineEdit* TTimTSForm::txtTien2() const { return ui->txtTien2; }
QLineEdit* TTimTSForm::txtMa_Pb() const { return ui->txtMa_Pb; }
QLineEdit* TTimTSForm::txtTen_Pb() const { return ui->txtTen_Pb; }
QLineEdit* TTimTSForm::txtMa_Lts() const { return ui->txtMa_Lts; }
QLineEdit* TTimTSForm::txtTen_Lts() const { return ui->txtTen_Lts; }

void TTimTSForm::hideDates()
{
    // Only the panel is hidden. criteria() still reads the two date boxes, which keep the dates
    // setYear gave them, so the reader of the criteria must know whether dates apply.
    ui->pnNgay->hide();
    adjustSize();
}

OtherAssetSearch::Criteria TTimTSForm::criteria() const
{
    OtherAssetSearch::Criteria c;
    c.from = SearchBoxes::dateIn(ui->txtTu_Ngay);
    c.to = SearchBoxes::dateIn(ui->txtDen_Ngay);
    c.maPb = ui->txtMa_Pb->text().trimmed();
    c.maLts = ui->txtMa_Lts->text().trimmed();
    // The mode follows from the position of the shown text in the list; findText gives -1 when no
    // item matches it.
    c.amountMode = AmountCondition::modeOf(ui->cboLocTien->findText(ui->cboLocTien->currentText()));
    c.amount1 = AmountText::wholeOf(ui->txtTien1->text());
    c.amount2 = AmountText::wholeOf(ui->txtTien2->text());
    return c;
}

bool TTimTSForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    const ExitEvent exit = w ? exitEventOf(this, event) : ExitEvent::None;
    if (exit == ExitEvent::None)
        return TBaseForm::eventFilter(watched, event);
    const bool codeBox = w == ui->txtMa_Pb || w == ui->txtMa_Lts;
    // F5 has a meaning only in the two code boxes; elsewhere it goes to the base class untouched.
    if (exit == ExitEvent::F5 && !codeBox)
        return TBaseForm::eventFilter(watched, event);
    F5Press = exit == ExitEvent::F5;
    runGuarded([&] {
        if (w == ui->txtTu_Ngay)
            dateExit(ui->txtTu_Ngay, QStringLiteral("Chưa vào từ ngày"));
        else if (w == ui->txtDen_Ngay)
            dateExit(ui->txtDen_Ngay, QStringLiteral("Chưa vào đến ngày"));
        else if (w == ui->cboLocTien)
            cboLocTienExit();
        else if (w == ui->txtMa_Pb)
            codeExit(ui->txtMa_Pb, ui->txtTen_Pb, LuPB, QStringLiteral("Chọn phòng ban"));
        else if (w == ui->txtMa_Lts)
            codeExit(ui->txtMa_Lts, ui->txtTen_Lts, LuLTS, QStringLiteral("Chọn nhóm tài sản"));
    });
    F5Press = false;
    // F5 in a code box is consumed here. An exit is still passed on, so the base class sees it
    // after the checks have run.
    return exit == ExitEvent::F5 || TBaseForm::eventFilter(watched, event);
}

void TTimTSForm::dateExit(QLineEdit* box, const QString& missing)
{
    // Neither the order of the dates nor their year is checked.
    if (box->text().trimmed().isEmpty()) {
        // Nothing is thrown, so the exit goes on through eventFilter and the focus is asked back
        // separately.
        FormSteps::attention(missing);
        FormSteps::focusLater(box);
    }
}

void TTimTSForm::cboLocTienExit()
{
    const AmountMode mode = AmountCondition::modeOf(ui->cboLocTien->findText(ui->cboLocTien->currentText()));
    // Ignore disables both amounts and moves on to the OK button, Between enables both, and any
    // other mode enables just the first.
    ui->txtTien1->setEnabled(mode != AmountMode::Ignore);
    ui->txtTien2->setEnabled(mode == AmountMode::Between);
    FormSteps::focusLater(mode == AmountMode::Ignore ? static_cast<QWidget*>(btChapNhan()) : ui->txtTien1);
}

void TTimTSForm::codeExit(QLineEdit* code, QLineEdit* name, TZkLookup* lookup, const QString& caption)
{
    const QString typed = code->text().trimmed();
    // A blank code is allowed and clears the name beside it, unless F5 asked for the list.
    if (typed.isEmpty() && !F5Press) {
        name->clear();
        return;
    }
    orv::data::Dataset* catalog = lookup->LookupDataSet();
    // A successful locate() also moves the catalog to the matching row, which the last line of
    // this method depends on. A closed catalog counts as not found, so the list is offered.
    const bool found = catalog && catalog->isActive() && !typed.isEmpty()
                       && catalog->locate(QStringLiteral("MA_HIEU"), typed);
    if (F5Press || !found) {
        // The whole list: what was typed is no search text.
        lookup->SearchValue.clear();
        lookup->FormCapTion = caption;
        if (!lookup->Execute()) {
            // The flag is cleared before the throw, which skips the rest of the method: a
            // cancelled list leaves the typed code and the old name as they were.
            F5Press = false;
            FormSteps::focusLater(code);
            throw SilentAbort();
        }
        code->setText(catalog->fieldByName(QStringLiteral("MA_HIEU")).asString());
    }
    name->setText(catalog->fieldByName(QStringLiteral("TEN_HIEU")).asString());
}

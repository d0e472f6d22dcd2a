/*
 * Lets the user type a unit code, shows the matching name and hands both back to the caller.
 * Leaving the code box runs the lookup query, whose result goes into the name box; accepting then
 * takes a filled name box as the sign that the unit exists. The caller sets lDS before running the
 * dialog and reads the two output strings after it closes.
 */
#include "register/CHONDVCD.h"

#include "core/TSDMD.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/messages/FormSteps.h"

#include "ui_CHONDVCD.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TChonDvCdForm::TChonDvCdForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TChonDvCdPanel)
{
    setObjectName(QStringLiteral("TChonDvCdForm"));
    setWindowTitle(QStringLiteral("Chọn đơn vị cấp dưới"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    TSDMDF->Attach(qdChonDv);
    qdChonDv.setSql(QStringLiteral("select MA_DV2 as MA_HIEU, DMDV.TEN_DV2 as TEN_HIEU from DMDV where MA_DV2 = :PMA_DVCD"));
    ui->txtMA_DVSD->installEventFilter(this);
    // runGuarded wraps the handler because a refused choice leaves it by exception.
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { runGuarded([this] { btChapNhanClick(); }); });
}

TChonDvCdForm::~TChonDvCdForm()
{
    delete ui;
}

QLineEdit* TChonDvCdForm::txtMA_DVSD() const { return ui->txtMA_DVSD; }
QLineEdit* TChonDvCdForm::txtTEN_DVSD() const { return ui->txtTEN_DVSD; }

bool TChonDvCdForm::eventFilter(QObject* watched, QEvent* event)
{
    // The lookup hangs on the focus leaving the box, and the event still goes on to the base class
    // so that the box does its own focus handling.
    if (watched == ui->txtMA_DVSD && event->type() == QEvent::FocusOut)
        runGuarded([this] { txtMA_DVSDExit(); });
    return TBaseForm::eventFilter(watched, event);
}

void TChonDvCdForm::txtMA_DVSDExit()
{
    // The query is closed first so that opening it runs it again with the new code. An unknown
    // code empties the name box, which removes the name found for an earlier code.
    qdChonDv.close();
    qdChonDv.params().param(QStringLiteral("PMA_DVCD")).setAsString(ui->txtMA_DVSD->text().trimmed());
    qdChonDv.open();
    qdChonDv.first();
    ui->txtTEN_DVSD->setText(qdChonDv.isEmpty() ? QString()
                                                 : qdChonDv.fieldByName(QStringLiteral("TEN_HIEU")).asString());
}

void TChonDvCdForm::btChapNhanClick()
{
    const QString code = ui->txtMA_DVSD->text().trimmed();
    const QString name = ui->txtTEN_DVSD->text().trimmed();
    if (code.isEmpty() || name.isEmpty())
        FormSteps::refuse(QStringLiteral("Chưa chọn đơn vị cấp dưới"), ui->txtMA_DVSD);
    // Without a list in lDS there is nothing to compare with, and the duplicate test is skipped.
    if (lDS && lDS->lookup(QStringLiteral("MA_DVCD"), {code}, QStringLiteral("MA_DVCD")).isValid())
        FormSteps::refuse(QStringLiteral("Đơn vị cấp dưới ") + code + QStringLiteral(" - ") + name
                                    + QStringLiteral(" đã chọn"),
                                ui->txtMA_DVSD);
    lMA_DVCD = code;
    lTEN_DVCD = name;
    done(QDialog::Accepted);
}

void TChonDvCdForm::btHuyBoClick()
{
    // Callers tell a cancelled choice by the empty outputs, so they are cleared before the base
    // class closes the form.
    lMA_DVCD.clear();
    lTEN_DVCD.clear();
    TBaseForm::btHuyBoClick();
}

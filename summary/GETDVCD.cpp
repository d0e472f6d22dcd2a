#include "summary/GETDVCD.h"

#include "framework/lookup/CodeRow.h"
#include "summary/SubordinateUnitBox.h"

#include "ui_GETDVCD.h"

#include <QLineEdit>
#include <QPushButton>

TGetDvCdForm::TGetDvCdForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TGetDvCdPanel)
{
    hostUi(ui);
    setObjectName(QStringLiteral("TGetDvCdForm"));
    // A dialog border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    CodeRow::Options options;
    options.blankExitOpensList = true;
    options.f5Checks = false;
    m_unit = new CodeRow(ui->txtMA_DVSD, ui->txtTEN_DVSD, SubordinateUnitBox::lookup(this), QStringLiteral("Chọn đơn vị"),
                         options, this);
    connect(btChapNhan(), &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    // A click on "&Quay ra" leaves without the box's check, which would open the list of a
    // blank box first.
    btHuyBo()->setFocusPolicy(Qt::TabFocus);
    FormCreate();
}

TGetDvCdForm::~TGetDvCdForm()
{
    delete ui;
}

QLineEdit* TGetDvCdForm::txtMA_DVSD() const { return ui->txtMA_DVSD; }
QLineEdit* TGetDvCdForm::txtTEN_DVSD() const { return ui->txtTEN_DVSD; }
TZkLookup* TGetDvCdForm::luDVCD() const { return m_unit->lookup(); }
QString TGetDvCdForm::code() const { return m_unit->code(); }

void TGetDvCdForm::FormCreate()
{
    SubordinateUnitBox::openList();
    ui->txtMA_DVSD->setFocus();
}

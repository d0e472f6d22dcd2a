#include "framework/forms/BaseDm.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/lists/GridView.h"
#include "platform/data/widgets/DatasetTableModel.h"
#include "ui_BaseDm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

TBaseDmForm::TBaseDmForm(QWidget* owner)
    : TModalForm(owner), ui(new Ui::TBaseDmForm), m_srcDm(new orv::data::DataSource(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    m_srcDm->setObjectName(QStringLiteral("SrcDm"));
    m_model = new orv::data::DatasetTableModel(m_srcDm, this);
    m_model->setObjectName(QStringLiteral("GrdBaseDmModel"));
    m_model->setEditable(true);
    m_model->bindView(ui->GrdBaseDmView);
    ui->DBZKNavigator1->setVisibleButtons(TDBZKNavigator::defaultVisibleButtons());
    ui->DBZKNavigator1->setDataSource(m_srcDm);
    ui->DBZKNavigator1->OnBtnClose = [this](TDBZKNavigator*) { DBZKNavigator1BtnClose(); };
    resize(711, 488);
}

TBaseDmForm::~TBaseDmForm()
{
    delete ui;
}

GridView* TBaseDmForm::GrdBaseDmView() const { return ui->GrdBaseDmView; }
TDBZKNavigator* TBaseDmForm::DBZKNavigator1() const { return ui->DBZKNavigator1; }
QWidget* TBaseDmForm::clientArea() const { return ui->pnlClient; }

void TBaseDmForm::DBZKNavigator1BtnClose()
{
    done(QDialog::Rejected);
}

bool TBaseDmForm::clickIfAvailable(int button)
{
    return ui->DBZKNavigator1->ClickIfAvailable(TZKNavigateBtn(button));
}

bool TBaseDmForm::FormKeyDown(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Escape:
        ui->DBZKNavigator1->BtnClick(nbClose);
        return false;
    case Qt::Key_PageUp: clickIfAvailable(nbPrior); return false;
    case Qt::Key_PageDown: clickIfAvailable(nbNext); return false;
    case Qt::Key_F2: clickIfAvailable(nbPost); return false;
    case Qt::Key_F4: clickIfAvailable(nbInsert); return false;
    default: break;
    }
    if (gridContextOf(QApplication::focusWidget()) != 0)
        return false;
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        selectNextControl(true);
    else if (key->key() == Qt::Key_Up)
        selectNextControl(false);
    return false;
}

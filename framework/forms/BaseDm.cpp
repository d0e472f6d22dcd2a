#include "framework/forms/BaseDm.h"

#include "framework/navigator/DBZKNavigator.h"
#include "framework/lists/GridView.h"
#include "framework/messages/ExceptionHandler.h"
#include "platform/data/widgets/DatasetTableModel.h"
#include "ui_BaseDm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

TBaseDmForm::TBaseDmForm(QWidget* owner)
    : TNavigatorHostForm(owner), ui(new Ui::TBaseDmForm), m_srcDm(new orv::data::DataSource(this))
{
    ui->setupUi(this);
    hostNavigator(ui->DBZKNavigator1, ui->pnlClient);
    m_srcDm->setObjectName(QStringLiteral("SrcDm"));
    m_model = new orv::data::DatasetTableModel(m_srcDm, this);
    m_model->setObjectName(QStringLiteral("GrdBaseDmModel"));
    m_model->setEditable(true);
    m_model->bindView(ui->GrdBaseDmView);
    ui->DBZKNavigator1->setDataSource(m_srcDm);
    setupEntryGrid();
    resize(711, 488);
}

TBaseDmForm::~TBaseDmForm()
{
    delete ui;
}

GridView* TBaseDmForm::GrdBaseDmView() const { return ui->GrdBaseDmView; }

void TBaseDmForm::setupEntryGrid()
{
    GridView* grid = ui->GrdBaseDmView;
    grid->setNewItemText(QStringLiteral("Kích chuột vào đây để nhập mới"));
    grid->setEnterMovesToNextCell(true);
    // The grid never adds rows itself: its new-item row is the form's Insert.
    connect(grid, &GridView::newItemRequested, this, [this] { runGuarded([this] { clickIfAvailable(nbInsert); }); });
    // A new row starts on its first cell (once the grid has taken the row in).
    connect(m_srcDm, &orv::data::DataSource::stateChanged, grid, [grid](orv::data::DatasetState state) {
        if (state == orv::data::DatasetState::Insert)
            QTimer::singleShot(0, grid, [grid] { grid->focusFirstCell(); });
    });
}

void TBaseDmForm::DBZKNavigator1BtnClose()
{
    done(QDialog::Rejected);
}

bool TBaseDmForm::FormKeyDown(QKeyEvent* key)
{
    // The grid list's keys are not consumed: the focused control sees them as well.
    if (navigatorKey(key) != BarKey::Other)
        return false;
    if (key->key() == Qt::Key_F2) {
        clickIfAvailable(nbPost);
        return false;
    }
    if (gridContextOf(QApplication::focusWidget()) != 0)
        return false;
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        selectNextControl(true);
    else if (key->key() == Qt::Key_Up)
        selectNextControl(false);
    return false;
}

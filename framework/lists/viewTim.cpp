/*
 * Builds a form with two grids, each fed by its own data source through a table model. The sources
 * start without a dataset; the caller assigns one, and the views follow through their models.
 * showList wraps the one-dataset case from construction to closing.
 */
#include "framework/lists/viewTim.h"

#include "framework/lists/GridView.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include "ui_viewTim.h"

#include <QHeaderView>
#include <QPushButton>

TViewTimForm::TViewTimForm(QWidget* owner)
    : TBaseForm(owner), ui(new Ui::TViewTimForm), m_src1(new orv::data::DataSource(this)),
      m_src2(new orv::data::DataSource(this))
{
    setObjectName(QStringLiteral("TViewTimForm"));
    m_src1->setObjectName(QStringLiteral("dsSrc1"));
    m_src2->setObjectName(QStringLiteral("dsSrc2"));
    hostListUi(ui);
    // Both grids get the same setup, so a change here applies to master and details alike.
    for (auto [view, src] : {std::pair{ui->GrdView1, m_src1}, std::pair{ui->GrdView2, m_src2}}) {
        auto* model = new orv::data::DatasetTableModel(src, this);
        model->bindView(view);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setEmptyText(QStringLiteral("<Không có dữ liệu>"));
        view->setTextElideMode(Qt::ElideRight);
        // Called last, as the row height is worked out from the view's font and style at this
        // moment.
        view->fitRowsToFont();
    }
}

TViewTimForm::~TViewTimForm()
{
    delete ui;
}

QFrame* TViewTimForm::Grd1() const { return ui->Grd1; }
QFrame* TViewTimForm::Grd2() const { return ui->Grd2; }
GridView* TViewTimForm::GrdView1() const { return ui->GrdView1; }
GridView* TViewTimForm::GrdView2() const { return ui->GrdView2; }

void TViewTimForm::showGrd1Only()
{
    ui->Grd2->hide();
    // Height limits set on Grd1 for sharing the window would keep it from taking the space Grd2
    // leaves.
    ui->Grd1->setMinimumHeight(0);
    ui->Grd1->setMaximumHeight(QWIDGETSIZE_MAX);
}

void TViewTimForm::showList(QWidget* owner, orv::data::Dataset* dataset)
{
    TViewTimForm list(owner);
    list.showGrd1Only();
    list.dsSrc1()->setDataset(dataset);
    list.setWindowState(list.windowState() | Qt::WindowMaximized);
    // Blocks until the window closes; the form and its sources live on the stack and go on return,
    // so the dataset must stay alive until then.
    list.exec();
}

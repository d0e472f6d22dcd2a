/*
 * Shows a data source's rows in a grid that cannot be edited, inside a dialog. The constructor
 * ties the source, table model and grid together, and the caller then supplies the dataset through
 * the source. Header alignment and the edit lock are applied in showEvent, just before the window
 * appears.
 */
#include "framework/forms/BrowserForm.h"

#include "framework/lists/GridView.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include "ui_BrowserForm.h"

#include <QHeaderView>

TDbBrowserForm::TDbBrowserForm(QWidget* owner)
    : QDialog(owner), ui(new Ui::TDbBrowserForm), m_src(new orv::data::DataSource(this))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    m_src->setObjectName(QStringLiteral("Src"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    resize(724, 552);
    auto* model = new orv::data::DatasetTableModel(m_src, this);
    model->bindView(ui->Grd);
    QFont header(QStringLiteral("Tahoma"));
    header.setPixelSize(12);
    header.setBold(true);
    ui->Grd->horizontalHeader()->setFont(header);
    ui->Grd->fitRowsToFont();
    connect(ui->cxButton1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

TDbBrowserForm::~TDbBrowserForm()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

GridView* TDbBrowserForm::Grd() const { return ui->Grd; }

void TDbBrowserForm::showEvent(QShowEvent* event)
{
    ui->Grd->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ui->Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QDialog::showEvent(event);
}

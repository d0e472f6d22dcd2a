/*
 * Binds a list grid to the window's own data source, fills the footers when the window is shown
 * and exports the grid's rows on a button click, with errors caught by runGuarded.
 */
#include "framework/lists/DanhSach.h"

#include "framework/lists/DBGridEh.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/lists/ListWindows.h"
#include "platform/data/DataSource.h"

#include "ui_DanhSach.h"

#include <QPushButton>

TDanhSachForm::TDanhSachForm(QWidget* owner)
    : TBaseForm(owner), ui(new Ui::TDanhSachForm), m_dataSource1(new orv::data::DataSource(this))
{
    setObjectName(QStringLiteral("TDanhSachForm"));
    m_dataSource1->setObjectName(QStringLiteral("DataSource1"));
    hostListUi(ui);
    PutIntoButtonPanel(this, ui->Panel3);
    ui->DBGridEh1->setDataSource(m_dataSource1);
    connect(ui->cxButton1, &QPushButton::clicked, this, [this] { runGuarded([this] { cxButton1Click(); }); });
}

TDanhSachForm::~TDanhSachForm()
{
    delete ui;
}

TDBGridEh* TDanhSachForm::DBGridEh1() const { return ui->DBGridEh1; }

void TDanhSachForm::FormShow()
{
    SetListFooters(ui->DBGridEh1, false);
}

void TDanhSachForm::cxButton1Click()
{
    // Takes the dataset from the grid, not from m_dataSource1, because the opener may have bound
    // the grid to another source.
    ExportListToExcel(ui->DBGridEh1->dataset(), exp);
}

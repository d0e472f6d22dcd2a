/*
 * Shows a master list and its detail list in two grids, each on a data source the window owns. The
 * footers are set on show, and only for the detail grid; the export button writes the detail rows.
 */
#include "framework/lists/DanhSach2.h"

#include "framework/lists/DBGridEh.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/lists/ListWindows.h"
#include "platform/data/DataSource.h"

#include "ui_DanhSach2.h"

#include <QPushButton>

TDanhSach2Form::TDanhSach2Form(QWidget* owner)
    : TBaseForm(owner), ui(new Ui::TDanhSach2Form), m_ds1(new orv::data::DataSource(this)),
      m_ds2(new orv::data::DataSource(this))
{
    setObjectName(QStringLiteral("TDanhSach2Form"));
    m_ds1->setObjectName(QStringLiteral("Ds1"));
    m_ds2->setObjectName(QStringLiteral("Ds2"));
    hostListUi(ui);
    PutIntoButtonPanel(this, ui->Panel3);
    // The numbers cross: DBGridEh2 shows m_ds1, the master, and DBGridEh1 shows m_ds2, the detail.
    // The footers and the export rely on this pairing.
    ui->DBGridEh2->setDataSource(m_ds1);
    ui->DBGridEh1->setDataSource(m_ds2);
    connect(ui->btExp, &QPushButton::clicked, this, [this] { runGuarded([this] { btExpClick(); }); });
}

TDanhSach2Form::~TDanhSach2Form()
{
    delete ui;
}

TDBGridEh* TDanhSach2Form::DBGridEh1() const { return ui->DBGridEh1; }
TDBGridEh* TDanhSach2Form::DBGridEh2() const { return ui->DBGridEh2; }
QPushButton* TDanhSach2Form::btExp() const { return ui->btExp; }

void TDanhSach2Form::FormShow()
{
    SetListFooters(ui->DBGridEh1, true);
}

void TDanhSach2Form::btExpClick()
{
    ExportListToExcel(m_ds2->dataset(), exp);
}

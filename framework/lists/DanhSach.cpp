#include "framework/lists/DanhSach.h"

#include "framework/lists/DBGridEh.h"
#include "framework/messages/ExceptionHandler.h"
#include "framework/lists/ListWindows.h"
#include "platform/data/DataSource.h"

#include "ui_DanhSach.h"

#include <QPushButton>
#include <QVBoxLayout>

TDanhSachForm::TDanhSachForm(QWidget* owner)
    : TBaseForm(owner), ui(new Ui::TDanhSachForm), m_dataSource1(new orv::data::DataSource(this))
{
    setObjectName(QStringLiteral("TDanhSachForm"));
    m_dataSource1->setObjectName(QStringLiteral("DataSource1"));
    auto* host = new QVBoxLayout(clientArea());
    host->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(clientArea());
    ui->setupUi(content);
    host->addWidget(content);
    PutIntoButtonPanel(this, ui->Panel3);
    btChapNhan()->hide();
    setWindowTitle(QStringLiteral("Danh sách tài sản"));
    resize(801, 496);
    setWindowState(Qt::WindowMaximized);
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
    ExportListToExcel(ui->DBGridEh1->dataset(), exp);
}

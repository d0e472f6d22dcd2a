/*
 * Builds the query plan of the other-asset sheet from the session, the money scale and two
 * controls of the form. The constructor hosts the widgets and makes the unit row before FormCreate
 * opens the unit list. Nothing chosen is stored in between: plan() reads the boxes anew at each
 * call.
 */
#include "summary/DKTS03_TH.h"
#include "ui_DKTS03_TH.h"

#include "framework/lookup/CodeRow.h"
#include "summary/SubordinateUnitBox.h"

#include <QCheckBox>

TDKTS03_THFORM::TDKTS03_THFORM(QWidget* owner) : RegistrationSheetForm(owner), ui(new Ui::TDKTS03_THFORM)
{
    hostUi(ui);
    m_unit = SubordinateUnitBox::reportRow(ui->txtMA_DVSD, ui->txtTEN_DVSD, this);
    // The menu's title stands until the first click.
    connect(ui->cxCheckBox1, &QCheckBox::clicked, this, [this](bool ticked) {
        ui->txtTitle->setText(ticked ? QStringLiteral("Báo cáo kê khai tài sản có nguyên giá từ 500 triệu đồng trở lên")
                                     : QStringLiteral("Báo cáo kê khai tài sản khác"));
    });
    // Called from this class's own constructor, since a virtual call made in the base constructor
    // would not reach this FormCreate.
    FormCreate();
}

TDKTS03_THFORM::~TDKTS03_THFORM() { delete ui; }

QLineEdit* TDKTS03_THFORM::txtMA_DVSD() const { return ui->txtMA_DVSD; }
QLineEdit* TDKTS03_THFORM::txtTEN_DVSD() const { return ui->txtTEN_DVSD; }
QCheckBox* TDKTS03_THFORM::cxCheckBox1() const { return ui->cxCheckBox1; }

void TDKTS03_THFORM::FormCreate()
{
    RegistrationSheetForm::FormCreate();
    SubordinateUnitBox::openList();
}

ReportPlan TDKTS03_THFORM::plan()
{
    ReportPlan p = sheetPlan();
    p.fetch = ReportPlan::Fetch::ClientQueries;
    p.waitWindow = false;
    ReportTable& rows = p.add(QStringLiteral("qdTS"), 0,
                              QStringLiteral("select * from PDKTS03_TH(:PNGAY, :PMA_DV2, :PDVT, :PIN500, :PMA_DVCD)"),
                              QStringLiteral("rDS"));
    rows.alsoBinds = {QStringLiteral("rBD")};
    // The bound date is the day after the working year's last one: year 2023 binds 1 January 2024.
    rows.statement.set(QStringLiteral("PNGAY"), QDate(session().year() + 1, 1, 1));
    rows.statement.set(QStringLiteral("PMA_DV2"), session().unit());
    rows.statement.set(QStringLiteral("PDVT"), money().divisor());
    // The tick is read here and not from the title, which follows user clicks only: a setChecked
    // in code changes this value and leaves the title as it was.
    rows.statement.set(QStringLiteral("PIN500"), ui->cxCheckBox1->isChecked() ? 1 : 0);
    rows.statement.set(QStringLiteral("PMA_DVCD"), codeParam(ui->txtMA_DVSD->text()));
    return p;
}

/*
 * Wraps a generated panel in a dialog that chooses a year and closes with Accepted. The form keeps
 * no copy of the year: it stays in the spin box, reachable through spnNam().
 */
#include "core/CHONNAM.h"

#include "ui_CHONNAM.h"

#include <QDate>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TChonNamForm::TChonNamForm(QWidget* owner) : TBaseForm(owner), ui(new Ui::TChonNamPanel)
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TChonNamForm"));
    setWindowTitle(QStringLiteral("Chọn năm"));
    // A dialog border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Must precede FormCreate(): a QSpinBox clamps values to its current range, whose default
    // maximum is 99.
    ui->spnNam->setRange(MinYear, MaxYear);
    connect(btChapNhan(), &QPushButton::clicked, this, [this] {
        // Turns text still being typed into the box's value before the dialog closes.
        ui->spnNam->interpretText();
        done(QDialog::Accepted);
    });
    resize(300, 120);
    FormCreate();
}

TChonNamForm::~TChonNamForm()
{
    delete ui;
}

QSpinBox* TChonNamForm::spnNam() const { return ui->spnNam; }

void TChonNamForm::FormCreate()
{
    ui->spnNam->setValue(QDate::currentDate().year());
}

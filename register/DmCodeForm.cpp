/*
 * Edits a shared code catalog one row at a time, with a specification deciding which dataset,
 * labels, messages and buttons apply. The boxes write into the dataset through a data source;
 * Insert and Edit open a row, Save checks it and then posts and resolves it, and Delete applies at
 * once. Since the dataset belongs to the data module and outlives the form, the form reopens it at
 * the start and drops unsent changes at the end.
 */
#include "register/DmCodeForm.h"

#include "core/TSDMD.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/navigator/RowSend.h"
#include "framework/lists/GridView.h"
#include "framework/lists/viewTim.h"
#include "framework/messages/FormSteps.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_DmCodeForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <stdexcept>

using FormSteps::focusIfPossible;
using FormSteps::refuse;

// The specification is copied, so the caller may pass a temporary. The dataset it points to is not
// copied: it must not be null and must outlive the form.
TDmCodeForm::TDmCodeForm(const DmCodeFormSpec& spec, QWidget* owner)
    : TRegisterEditForm(owner), ui(new Ui::TDmCodePanel), m_spec(spec), m_source(new orv::data::DataSource(this))
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setWindowTitle(QStringLiteral("Danh mục đơn vị"));
    m_source->setObjectName(QStringLiteral("DataSource1"));
    m_source->setDataset(m_spec.dataset);
    ui->lbMA_HIEU->setText(m_spec.codeLabel);
    ui->lbTEN_HIEU->setText(m_spec.nameLabel);
    ui->txtMA_HIEU->setUpperCase(true);
    ui->txtMA_HIEU->setMaxTextLength(20);
    ui->txtTEN_HIEU->setMaxTextLength(360);
    for (orv::data::DbEdit* box : {ui->txtMA_HIEU, ui->txtTEN_HIEU})
        box->setDataSource(m_source);
    ui->txtMA_HIEU->setFieldName(QStringLiteral("MA_HIEU"));
    ui->txtTEN_HIEU->setFieldName(QStringLiteral("TEN_HIEU"));

    TDBZKNavigator* bar = DBZKNavigator1();
    TButtonSet shown{nbFirst, nbPrior, nbNext, nbLast, nbList, nbClose};
    // Leaving out the four buttons is what makes a catalog read-only, as the handlers below are
    // connected in either case.
    if (m_spec.editable)
        shown.insert(nbInsert).insert(nbEdit).insert(nbDelete).insert(nbPost);
    bar->setVisibleButtons(shown);
    bar->OnBtnInsert = [this](TDBZKNavigator*) { DBZKNavigator1BtnInsert(); };
    bar->OnBtnEdit = [this](TDBZKNavigator*) { DBZKNavigator1BtnEdit(); };
    bar->OnBtnPost = [this](TDBZKNavigator*) { DBZKNavigator1BtnPost(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DBZKNavigator1BtnDelete(); };
    bar->OnBtnList = [this](TDBZKNavigator*) { DBZKNavigator1BtnList(); };
    editsFollowDelete([this](bool on) { SetEditsEnabled(on); });
    handOnWhenLeft(ui->txtTEN_HIEU, {bar->GetButtons(nbPost)});   // the name box forward goes to Save
    resize(520, 200);
    FormCreate();
}

TDmCodeForm::~TDmCodeForm()
{
    delete ui;
}

orv::data::DbEdit* TDmCodeForm::txtMA_HIEU() const { return ui->txtMA_HIEU; }
orv::data::DbEdit* TDmCodeForm::txtTEN_HIEU() const { return ui->txtTEN_HIEU; }

void TDmCodeForm::FormCreate()
{
    // Closing first discards the rows of an earlier use, so the open reads the catalog again, with
    // the current unit's code where rows belong to a unit.
    ClientQuery& ds = *m_spec.dataset;
    ds.close();
    if (m_spec.perUnit)
        ds.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    ds.open();
    // The navigator gets its source after the open, when there are rows to move through.
    DBZKNavigator1()->setDataSource(m_source);
    SetEditsEnabled(false);
}

void TDmCodeForm::SetEditsEnabled(bool Enabled)
{
    ui->txtMA_HIEU->setEnabled(Enabled);
    ui->txtTEN_HIEU->setEnabled(Enabled);
}

void TDmCodeForm::DBZKNavigator1BtnInsert()
{
    ClientQuery& ds = *m_spec.dataset;
    ds.append();
    // The boxes do not show the unit, so it is set here; without it the saved row would not match
    // the unit filter of the next open.
    if (m_spec.perUnit)
        ds.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    // The number is drawn at insertion, before the user saves, so a cancelled row leaves a gap in
    // the sequence.
    if (m_spec.hasId)
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(TSDMDF->GetAutoInc(QStringLiteral("G_ID")));
    SetEditsEnabled(true);
    focusIfPossible(ui->txtMA_HIEU);
}

void TDmCodeForm::DBZKNavigator1BtnEdit()
{
    m_spec.dataset->edit();
    SetEditsEnabled(true);
    focusIfPossible(ui->txtMA_HIEU);
}

void TDmCodeForm::DBZKNavigator1BtnPost()
{
    ClientQuery& ds = *m_spec.dataset;
    // A code or name of blanks is refused like an empty one: it could never be typed back.
    if (ds.fieldByName(QStringLiteral("MA_HIEU")).asString().trimmed().isEmpty())
        refuse(m_spec.codeMissing, ui->txtMA_HIEU);
    if (ds.fieldByName(QStringLiteral("TEN_HIEU")).asString().trimmed().isEmpty())
        refuse(m_spec.nameMissing, ui->txtTEN_HIEU);
    try {
        // When an earlier save failed while resolving, the row is already posted and no longer
        // being edited. Opening it again lets the user press Save once more.
        if (!ds.isEditing())
            ds.edit();
        ds.post();
        ds.resolve();
    } catch (const std::exception& e) {
        // The row is neither cancelled nor reverted here, so the user can correct it and save
        // again.
        throw std::runtime_error(QStringLiteral("Lỗi: %1").arg(QString::fromUtf8(e.what())).toStdString());
    }
    FormSteps::doneNotice();
    focusIfPossible(DBZKNavigator1()->GetButtons(nbInsert));
}

void TDmCodeForm::DBZKNavigator1BtnDelete()
{
    ClientQuery& ds = *m_spec.dataset;
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không?")))
        return;
    deleteAndApply(ds);   // refused while the code is in use
}

void TDmCodeForm::DBZKNavigator1BtnList()
{
    TViewTimForm::showList(this, m_spec.dataset);
    // A read-only catalog must come back from the list with disabled boxes, while an editable one
    // keeps the state it has.
    if (!m_spec.editable)
        SetEditsEnabled(false);
}

void TDmCodeForm::done(int result)
{
    // What a refused save left unsent is not in the database: the shared catalog drops it.
    ClientQuery& ds = *m_spec.dataset;
    // A closed dataset has nothing to drop. In an open one the row being edited is cancelled
    // first, since it is not yet among the posted changes that cancelUpdates discards.
    if (ds.isActive()) {
        if (ds.isEditing())
            ds.cancel();
        if (ds.hasChanges())
            ds.cancelUpdates();
    }
    TRegisterEditForm::done(result);
}

/*
 * Edits the current row of a dataset that is shared with the rest of the program. The constructor
 * turns the settings into a button bar and its handlers; with `codeAndName` set it also places two
 * boxes and opens the catalog, otherwise a descendant has to call setUpCatalog before the boxes
 * and checks take part. The handlers work straight on the dataset, with m_edits deciding what is
 * enabled and m_checks what may be saved. Closing ends in done(), which discards what was never
 * sent.
 */
#include "framework/catalogs/CatalogForm.h"

#include "framework/client/ClientQuery.h"
#include "framework/lists/viewTim.h"
#include "framework/messages/FormSteps.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/navigator/RowSend.h"
#include "platform/data/DataSource.h"
#include "platform/data/widgets/DbEdit.h"

#include "ui_CatalogForm.h"

#include <QVBoxLayout>

#include <stdexcept>

using FormSteps::focusIfPossible;

namespace {

// Call it from a catch block: it replaces the caught exception with a runtime_error, so the
// original type is lost and only the text survives. A message "abc" becomes "Lỗi: abc".
[[noreturn]] void raiseWithPrefix(const std::exception& e)
{
    throw std::runtime_error(QStringLiteral("Lỗi: %1").arg(QString::fromUtf8(e.what())).toStdString());
}

}  // namespace

TCatalogForm::TCatalogForm(const CatalogFormSettings& settings, QWidget* owner)
    : TRegisterEditForm(owner), m_settings(settings), m_source(new orv::data::DataSource(this))
{
    m_source->setObjectName(m_settings.sourceName);
    // The dataset must be set in the settings: opening, the handlers and done() all dereference
    // it.
    m_source->setDataset(m_settings.dataset);

    TDBZKNavigator* bar = DBZKNavigator1();
    TButtonSet shown{nbFirst, nbPrior, nbNext, nbLast, nbList, nbClose};
    if (m_settings.editable)
        shown.insert(nbInsert).insert(nbEdit).insert(nbDelete).insert(nbPost);
    bar->setVisibleButtons(shown);
    bar->OnBtnInsert = [this](TDBZKNavigator*) { DBZKNavigator1BtnInsert(); };
    bar->OnBtnEdit = [this](TDBZKNavigator*) { DBZKNavigator1BtnEdit(); };
    bar->OnBtnPost = [this](TDBZKNavigator*) { DBZKNavigator1BtnPost(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DBZKNavigator1BtnDelete(); };
    bar->OnBtnList = [this](TDBZKNavigator*) { DBZKNavigator1BtnList(); };
    editsFollowDelete([this](bool on) { SetEditsEnabled(on); });
    if (m_settings.codeAndName)
        placeCodeAndName();
}

TCatalogForm::~TCatalogForm()
{
    // Null when a descendant places its own boxes, which delete accepts. The boxes themselves
    // belong to their parent widget, not to `ui`.
    delete ui;
}

void TCatalogForm::placeCodeAndName()
{
    ui = new Ui::TCatalogCodePanel;
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setWindowTitle(QStringLiteral("Danh mục đơn vị"));
    ui->lbMA_HIEU->setText(m_settings.codeAndName->codeLabel);
    ui->lbTEN_HIEU->setText(m_settings.codeAndName->nameLabel);
    ui->txtMA_HIEU->setUpperCase(true);
    ui->txtMA_HIEU->setMaxTextLength(20);
    ui->txtTEN_HIEU->setMaxTextLength(360);
    for (orv::data::DbEdit* box : {ui->txtMA_HIEU, ui->txtTEN_HIEU})
        box->setDataSource(m_source);
    ui->txtMA_HIEU->setFieldName(QStringLiteral("MA_HIEU"));
    ui->txtTEN_HIEU->setFieldName(QStringLiteral("TEN_HIEU"));
    resize(520, 200);
    // Runs while the object is still being constructed, so this virtual call reaches
    // TCatalogForm::FormCreate even if a descendant overrides it. The boxes are bound before the
    // catalog opens.
    FormCreate();
}

orv::data::DbEdit* TCatalogForm::txtMA_HIEU() const { return ui ? ui->txtMA_HIEU : nullptr; }
orv::data::DbEdit* TCatalogForm::txtTEN_HIEU() const { return ui ? ui->txtTEN_HIEU : nullptr; }

void TCatalogForm::FormCreate()
{
    ClientQuery& ds = *m_settings.dataset;
    ds.close();
    // The parameter changes between close and open, so the rows fetched are those of this unit.
    // Without a unit code it is left untouched.
    if (!m_settings.unitCode.isEmpty())
        ds.params().param(QStringLiteral("PMA_DV2")).setAsString(m_settings.unitCode);
    ds.open();
    // `ui` exists only when `codeAndName` is set, so the boxes may be named only inside this test.
    if (const auto& boxes = m_settings.codeAndName)
        setUpCatalog({ui->txtMA_HIEU, ui->txtTEN_HIEU},
                     {{QStringLiteral("MA_HIEU"), boxes->codeMissing, ui->txtMA_HIEU},
                      {QStringLiteral("TEN_HIEU"), boxes->nameMissing, ui->txtTEN_HIEU}});
}

void TCatalogForm::setUpCatalog(const QList<QWidget*>& edits, const QList<CatalogCheck>& checks)
{
    m_edits = edits;
    m_checks = checks;
    // last() is not allowed on an empty list, hence the test; a form without boxes simply has no
    // step to Save.
    if (!m_edits.isEmpty())
        handOnWhenLeft(m_edits.last(), {DBZKNavigator1()->GetButtons(nbPost)});
    DBZKNavigator1()->setDataSource(m_source);
    SetEditsEnabled(false);
}

void TCatalogForm::SetEditsEnabled(bool Enabled)
{
    for (QWidget* w : m_edits)
        w->setEnabled(Enabled);
}

void TCatalogForm::DBZKNavigator1BtnInsert()
{
    ClientQuery& ds = *m_settings.dataset;
    ds.append();
    if (!m_settings.unitCode.isEmpty())
        ds.fieldByName(QStringLiteral("MA_DV2")).setAsString(m_settings.unitCode);
    // Each insert takes a new ID at once, and one taken for a row that is later cancelled is not
    // handed back here.
    if (m_settings.newId)
        ds.fieldByName(QStringLiteral("ID")).setAsInteger(m_settings.newId());
    SetEditsEnabled(true);
    // value(0) gives null for an empty list, where first() would be invalid.
    focusIfPossible(m_edits.value(0));
}

void TCatalogForm::DBZKNavigator1BtnEdit()
{
    m_settings.dataset->edit();
    SetEditsEnabled(true);
    focusIfPossible(m_edits.value(0));
}

void TCatalogForm::DBZKNavigator1BtnPost()
{
    ClientQuery& ds = *m_settings.dataset;
    // A value of blanks is refused like an empty one: it could never be typed back.
    for (const CatalogCheck& c : m_checks)
        if (ds.fieldByName(c.field).asString().trimmed().isEmpty())
            FormSteps::refuse(c.message, c.edit);
    // The checks stand outside this block, so whatever they raise keeps its own text; only errors
    // of posting and sending get the prefix.
    try {
        // Save can come with no edit open, for example when the last post succeeded but resolve
        // threw. Going back to edit lets the same row be posted and sent again.
        if (!ds.isEditing())
            ds.edit();
        ds.post();
        ds.resolve();
    } catch (const std::exception& e) {
        raiseWithPrefix(e);
    }
    FormSteps::doneNotice();
    focusIfPossible(DBZKNavigator1()->GetButtons(nbInsert));
}

void TCatalogForm::DBZKNavigator1BtnDelete()
{
    ClientQuery& ds = *m_settings.dataset;
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không?")))
        return;
    // Without the prefix the exception travels on with its own type; with it, callers see a
    // runtime_error.
    if (!m_settings.deleteErrorWithPrefix) {
        deleteAndApply(ds);   // refused while the code is in use
        return;
    }
    try {
        deleteAndApply(ds);   // a refused row comes back as it is stored
    } catch (const std::exception& e) {
        raiseWithPrefix(e);
    }
}

void TCatalogForm::DBZKNavigator1BtnList()
{
    TViewTimForm::showList(this, m_settings.dataset);
    if (!m_settings.editable)
        SetEditsEnabled(false);
}

void TCatalogForm::done(int result)
{
    // What a refused save left unsent is not in the database: the shared catalog drops it.
    ClientQuery& ds = *m_settings.dataset;
    if (ds.isActive()) {
        // The open edit ends first, then the changes already posted but not sent are dropped;
        // cancel alone would leave those behind.
        if (ds.isEditing())
            ds.cancel();
        if (ds.hasChanges())
            ds.cancelUpdates();
    }
    TRegisterEditForm::done(result);
}

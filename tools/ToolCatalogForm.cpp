/*
 * Drives the editing of one catalog row through the navigator's buttons. A subclass builds its
 * boxes and passes them to setUpCatalog; after that the button handlers start an edit, save or
 * delete, and AfterAction sets the boxes to match. Saving takes two steps, a local post() and a
 * resolve() that sends the row, so a row can be posted and still unsent; done() clears up that
 * state.
 */
#include "tools/ToolCatalogForm.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/lists/viewTim.h"
#include "framework/messages/FormSteps.h"
#include "framework/navigator/DBZKNavigator.h"
#include "framework/navigator/RowSend.h"
#include "platform/data/DataSource.h"

#include <QApplication>
#include <QKeyEvent>

#include <stdexcept>

using FormSteps::focusIfPossible;

// The dataset is held by reference and belongs to the caller, so it must outlive the form.
ToolCatalogForm::ToolCatalogForm(ClientQuery& dataset, QWidget* owner)
    : TbaseEditForm(owner), m_dataset(dataset), m_source(new orv::data::DataSource(this))
{
    m_source->setObjectName(QStringLiteral("ds"));
    m_source->setDataset(&m_dataset);
    TDBZKNavigator* bar = DBZKNavigator1();
    bar->setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbList, nbClose});
    bar->OnBtnInsert = [this](TDBZKNavigator*) { DBZKNavigator1BtnInsert(); };
    bar->OnBtnEdit = [this](TDBZKNavigator*) { DBZKNavigator1BtnEdit(); };
    bar->OnBtnPost = [this](TDBZKNavigator*) { DBZKNavigator1BtnPost(); };
    bar->OnBtnDelete = [this](TDBZKNavigator*) { DBZKNavigator1BtnDelete(); };
    bar->OnBtnList = [this](TDBZKNavigator*) { DBZKNavigator1BtnList(); };
    bar->AfterAction = [this](TDBZKNavigator*, TZKNavigateBtn b) { DBZKNavigator1AfterAction(b); };
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &ToolCatalogForm::onFocusChanged);
}

ToolCatalogForm::~ToolCatalogForm()
{
    // Child widgets are destroyed later, in the base destructor, and may still move the focus. By
    // then m_edits is gone, so the handler must be cut off first.
    disconnect(m_focusWatch);
}

void ToolCatalogForm::setUpCatalog(const QList<QWidget*>& edits, const QList<ToolCatalogCheck>& checks)
{
    m_edits = edits;
    m_checks = checks;
    DBZKNavigator1()->setDataSource(m_source);
    SetEditsEnabled(false);
}

void ToolCatalogForm::SetEditsEnabled(bool enabled)
{
    for (QWidget* w : m_edits)
        w->setEnabled(enabled);
}

bool ToolCatalogForm::FormKeyDown(QKeyEvent* key)
{
    // Qt reports Shift+Tab as Backtab. Storing it as Up keeps it out of the forward keys in
    // onFocusChanged.
    if (key->key() == Qt::Key_Backtab) {
        m_lastKey = Qt::Key_Up;
        selectNextControl(false);
        return true;
    }
    // Stored before the base class handles the key, so that a focus move it makes is judged by
    // this key and not by the one before.
    m_lastKey = key->key();
    return TbaseEditForm::FormKeyDown(key);
}

void ToolCatalogForm::onFocusChanged(QWidget* old, QWidget* now)
{
    static const int forward[] = {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down};
    // The signal covers the whole application, so moves from other boxes, out of the application
    // or into another window are dropped. Enter in the last box goes on to Save, while Up leaves
    // the focus where it went.
    if (m_edits.isEmpty() || old != m_edits.last() || !now || now->window() != this
        || std::find(std::begin(forward), std::end(forward), m_lastKey) == std::end(forward))
        return;
    FormSteps::focusLater(DBZKNavigator1()->GetButtons(nbPost));
}

void ToolCatalogForm::DBZKNavigator1AfterAction(int button)
{
    if (button == nbInsert || button == nbEdit)
        return;
    TDBZKNavigator* bar = DBZKNavigator1();
    // The Delete button's state serves as the sign that a row exists, so the navigator must have
    // updated its buttons by now.
    SetEditsEnabled(bar->GetButtons(nbDelete)->isEnabled());
}

void ToolCatalogForm::DBZKNavigator1BtnInsert()
{
    m_dataset.append();
    m_dataset.fieldByName(QStringLiteral("MA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    SetEditsEnabled(true);
    // value(0) gives null instead of failing when the list of boxes is empty.
    focusIfPossible(m_edits.value(0));
}

void ToolCatalogForm::DBZKNavigator1BtnEdit()
{
    m_dataset.edit();
    SetEditsEnabled(true);
    focusIfPossible(m_edits.value(0));
}

void ToolCatalogForm::DBZKNavigator1BtnPost()
{
    // A value of blanks is refused like an empty one: it could never be typed back.
    for (const ToolCatalogCheck& c : m_checks)
        if (m_dataset.fieldByName(c.field).asString().trimmed().isEmpty())
            FormSteps::refuse(c.message, c.edit);
    try {
        // After a refused resolve() the row is already posted and no longer in edit, so a second
        // try has to reopen it before post().
        if (!m_dataset.isEditing())
            m_dataset.edit();
        m_dataset.post();
        m_dataset.resolve();
    } catch (const std::exception& e) {
        throw std::runtime_error(QStringLiteral("Lỗi: %1").arg(QString::fromUtf8(e.what())).toStdString());
    }
    FormSteps::doneNotice();
    focusIfPossible(DBZKNavigator1()->GetButtons(nbInsert));
}

void ToolCatalogForm::DBZKNavigator1BtnDelete()
{
    if (!FormSteps::confirm(QStringLiteral("Có chắc chắn xóa không?")))
        return;
    try {
        deleteAndApply(m_dataset);   // a refused row comes back as it is stored
    } catch (const std::exception& e) {
        throw std::runtime_error(QStringLiteral("Lỗi: %1").arg(QString::fromUtf8(e.what())).toStdString());
    }
}

void ToolCatalogForm::DBZKNavigator1BtnList()
{
    TViewTimForm list(this);
    list.showGrd1Only();
    // The list works on the form's own dataset, not on a copy.
    list.dsSrc1()->setDataset(&m_dataset);
    list.setWindowState(list.windowState() | Qt::WindowMaximized);
    list.exec();
}

void ToolCatalogForm::done(int result)
{
    // What a refused save left unsent is not in the database: the shared catalog drops it.
    if (m_dataset.isActive()) {
        // The open edit is cancelled first; cancelUpdates() then drops rows that were posted but
        // not sent.
        if (m_dataset.isEditing())
            m_dataset.cancel();
        if (m_dataset.hasChanges())
            m_dataset.cancelUpdates();
    }
    TbaseEditForm::done(result);
}

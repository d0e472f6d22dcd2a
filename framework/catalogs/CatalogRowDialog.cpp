/*
 * Carries a catalog row from editing to the store or back. A descendant's constructor calls
 * setUpDialog, the opener binds a dataset to the source, and the accept button runs saveRow, which
 * ends in postAndSend unless overridden. A normal return closes the dialog, while an exception
 * keeps it open. Between attempts m_unsent remembers a row that was posted but refused, so that
 * cancelRow, run by the cancel button, Esc and reject(), can take it back.
 */
#include "framework/catalogs/CatalogRowDialog.h"

#include "framework/client/ClientQuery.h"
#include "framework/client/RemoteMemTable.h"
#include "framework/messages/SilentAbort.h"
#include "framework/navigator/RowSend.h"
#include "platform/data/widgets/DataAwareEditor.h"
#include "platform/data/DataSource.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CatalogRowDialog::CatalogRowDialog(QWidget* owner) : TModalForm(owner), m_ds(new orv::data::DataSource(this))
{
    m_ds->setObjectName(QStringLiteral("Ds"));
}

CatalogRowDialog::~CatalogRowDialog() = default;

orv::data::Dataset* CatalogRowDialog::dataset() const { return m_ds->dataset(); }

void CatalogRowDialog::setUpDialog(QPushButton* accept, QPushButton* cancel, QWidget* firstFocus, QLineEdit* codeEdit)
{
    m_first = firstFocus;
    m_code = codeEdit;
    // Finds only labels that exist by now, so the descendant must have built its widgets before
    // this call.
    for (QLabel* l : findChildren<QLabel*>()) l->setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(accept, &QPushButton::clicked, this, &CatalogRowDialog::cxButton1Click);
    connect(cancel, &QPushButton::clicked, this, &CatalogRowDialog::btHuy_BoClick);
}

void CatalogRowDialog::FormShow()
{
    if (m_first && m_first->isEnabled()) m_first->setFocus();
}

bool CatalogRowDialog::FormKeyDown(QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Escape:
        btHuy_BoClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        selectNextControl(true);
        return true;
    case Qt::Key_Up:
        selectNextControl(false);
        return true;
    default:
        return false;
    }
}

void CatalogRowDialog::saveRow() { postAndSend(); }

void CatalogRowDialog::postAndSend()
{
    orv::data::Dataset* ds = dataset();
    if (!ds) return;
    // Text still being typed is not in the row yet; without this step it would miss the post.
    orv::data::postFocusedEditValue();
    if (auto* remote = dynamic_cast<RemoteMemTable*>(ds)) {
        remote->Postx();  // shows its own errors
        return;
    }
    if (ds->isEditing()) ds->post();
    auto* query = dynamic_cast<ClientQuery*>(ds);
    if (!query) return;
    // Taken after the post and before the send, so that a refused row can be found again on
    // cancel.
    const orv::data::Bookmark row = ds->bookmark();
    try {
        sendOrEditAgain(*ds, [query] { query->resolve(); });
        // Clears the mark of an earlier refusal: if the first try fails and the second succeeds, a
        // later cancel must not revert the stored row.
        m_unsent = 0;
    } catch (...) {
        m_unsent = row;  // dropped again when the dialog is cancelled
        throw;
    }
}

void CatalogRowDialog::saveFailed()
{
    if (!m_code) return;
    // Focus first: an editor that takes the focus shows its text anew.
    if (m_code->isEnabled()) m_code->setFocus();
    m_code->selectAll();
}

void CatalogRowDialog::cancelRow()
{
    orv::data::Dataset* ds = dataset();
    if (ds && ds->isEditing()) ds->cancel();
    // An open edit is cancelled first, then the row that had been posted is reverted; 0 means
    // there is none.
    if (ds && m_unsent) ds->revertRow(m_unsent);
    m_unsent = 0;
}

void CatalogRowDialog::cxButton1Click()
{
    try {
        saveRow();
    } catch (const SilentAbort&) {
        // saveFailed is skipped here, so the focus stays where the check put it.
        return;  // a check already told the user
    } catch (...) {
        // The exception ends here, so an override of saveFailed is the place to show its reason.
        saveFailed();
        return;
    }
    done(QDialog::Accepted);
}

void CatalogRowDialog::btHuy_BoClick()
{
    cancelRow();
    done(QDialog::Rejected);
}

void CatalogRowDialog::bindEditorsByName()
{
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (!(name.startsWith(QLatin1String("txt")) || name.startsWith(QLatin1String("chk"))
              || name.startsWith(QLatin1String("cbo"))))
            continue;
        if (auto* editor = dynamic_cast<orv::data::DataAwareEditor*>(w)) {
            editor->setDataSource(m_ds);
            // The three-letter prefix is cut off: `txtMA_HIEU` is bound to `MA_HIEU`. The prefix
            // test is case-sensitive.
            editor->setFieldName(name.mid(3));
        }
    }
}

void CatalogRowDialog::reject()
{
    // The cancel button calls done() directly instead of coming through here, so it drops the row
    // itself.
    cancelRow();
    TModalForm::reject();
}

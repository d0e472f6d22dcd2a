/*
 * Shows a dataset of rights rows as a tree with a check box column and edits the rows in place. A
 * click reaches toggle through the delegate, and toggle posts the flipped value into the dataset.
 * Posted values collect there until btChapNhanClick applies them together or btHuyBoClick cancels
 * them. The form holds the dataset by reference, so it must outlive the form.
 */
#include "core/QUYEN.h"

#include "core/CheckColumnDelegate.h"

#include "framework/client/ClientQuery.h"
#include "framework/messages/ErrorText.h"
#include "framework/messages/MsgBox.h"

#include "platform/data/DataSource.h"
#include "platform/data/widgets/DatasetTreeModel.h"
#include "platform/middleware/MwError.h"

#include "ui_QUYEN.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TQuyenForm::TQuyenForm(ClientQuery& qdUMenu, QWidget* owner)
    : TBaseForm(owner), ui(new Ui::TQuyenPanel), m_rights(qdUMenu), m_source(new orv::data::DataSource(this))
{
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(clientArea());
    ui->setupUi(panel);
    layout->addWidget(panel);
    setObjectName(QStringLiteral("TQuyenForm"));
    setWindowTitle(QStringLiteral("Phân quyền theo chức năng"));

    // Only the caption and the check box are shown.
    for (int i = 0; i < m_rights.fieldCount(); ++i) {
        orv::data::Field* f = m_rights.field(i);
        const QString name = f->name().toUpper();
        // Hiding a field does not take it out of the dataset: the model built below still links
        // children to parents through ID and PID.
        f->visible = name == QLatin1String("CAPTION") || name == QLatin1String("ENABLED");
    }
    if (orv::data::Field* f = m_rights.findField(QStringLiteral("CAPTION"))) {
        f->setDisplayLabel(QStringLiteral("Chức năng"));
        f->readOnly = true;
    }
    if (orv::data::Field* f = m_rights.findField(QStringLiteral("ENABLED")))
        f->setDisplayLabel(QStringLiteral("Được sử dụng"));
    m_source->setDataset(&m_rights);
    m_model = new orv::data::DatasetTreeModel(m_source, QStringLiteral("ID"), QStringLiteral("PID"), QVariant(), this);
    m_model->bindView(ui->cxDBTreeList1);

    QTreeView* tree = ui->cxDBTreeList1;
    auto* checks = new CheckColumnDelegate(true, this);
    int enabledColumn = 0;
    // The place of the check column follows the order of the fields, so it is found by name,
    // without regard to case.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->fieldAt(c)->name().compare(QLatin1String("ENABLED"), Qt::CaseInsensitive) == 0)
            enabledColumn = c;
    tree->setItemDelegateForColumn(enabledColumn, checks);
    connect(checks, &CheckColumnDelegate::toggleRequested, this, &TQuyenForm::toggle);
    // Posting a change rebuilds the tree; keep it open.
    connect(m_model, &QAbstractItemModel::modelReset, tree, &QTreeView::expandAll);
    tree->expandAll();
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree->header()->resizeSection(1, 110);

    connect(btChapNhan(), &QPushButton::clicked, this, [this] { btChapNhanClick(); });
    resize(600, 560);
    FormCreate();
}

TQuyenForm::~TQuyenForm()
{
    // The generated ui object has no QObject parent to free it; the widgets it points to belong to
    // the panel.
    delete ui;
}

QTreeView* TQuyenForm::cxDBTreeList1() const { return ui->cxDBTreeList1; }

void TQuyenForm::toggle(const QModelIndex& index)
{
    const int row = m_model->datasetRow(index);
    if (row < 0)
        return;
    try {
        // Model rows count from 0 and record numbers from 1, so row 4 is record 5.
        m_rights.setRecNo(row + 1);
        orv::data::Field& enabled = m_rights.fieldByName(QStringLiteral("ENABLED"));
        // A null or any value other than 1 counts as unticked, so the first click on such a row
        // writes 1.
        const bool ticked = !enabled.isNull() && enabled.asInteger() == 1;
        m_rights.edit();
        enabled.setAsInteger(ticked ? 0 : 1);
        m_rights.post();
    } catch (...) {
        // The failure may come before edit, when moving to the record, or after it; only in the
        // second case is there an open edit to undo.
        if (m_rights.isEditing())
            m_rights.cancel();
        Attention(ErrorText(std::current_exception()));
        return;
    }
    // The post has rebuilt the tree and the old index may no longer be valid, so the current cell
    // is found again from the row number.
    const QModelIndex again = m_model->indexOfRow(row, index.column());
    ui->cxDBTreeList1->setCurrentIndex(again);
}

void TQuyenForm::btChapNhanClick()
{
    try {
        // Both catches return before done, so the dialog closes as accepted only when the whole
        // batch went through.
        m_rights.applyUpdates();
    } catch (const orv::mw::MwError& e) {
        // The service wrote none of the changes.
        Attention(QStringLiteral("Có lỗi trong cập nhật dữ liệu") + QLatin1Char('\n') + e.message());
        return;
    } catch (...) {
        Attention(ErrorText(std::current_exception()));
        return;
    }
    done(QDialog::Accepted);
}

void TQuyenForm::btHuyBoClick()
{
    // The changes not sent are dropped now rather than left in the shared dataset.
    if (m_rights.isEditing())
        m_rights.cancel();
    // The cancel above ends only an edit in progress; toggles already posted need cancelUpdates,
    // which is called only on an open dataset.
    if (m_rights.isActive())
        m_rights.cancelUpdates();
    TBaseForm::btHuyBoClick();
}

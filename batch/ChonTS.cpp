/*
 * Shows a pick list in a multi-select grid and ends with OK when the accept button is clicked. The
 * constructor builds the grid empty; bind() then sets up the list's fields for the voucher kind
 * and joins list, source and grid. The dataset belongs to the caller, who passes it to bind().
 */
#include "batch/ChonTS.h"

#include "framework/lists/DBGridEh.h"
#include "framework/lists/GridView.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TChonTsForm::TChonTsForm(const BatchKind& kind, QWidget* owner)
    : TBaseForm(owner), m_kind(kind), m_source(new orv::data::DataSource(this))
{
    setWindowTitle(QStringLiteral("Chọn tài sản"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(2, 2, 2, 2);
    m_grid = new TDBGridEh(clientArea());
    m_grid->setObjectName(QStringLiteral("grDu"));
    m_grid->setMultiSelect(true);
    m_grid->setFilterRow(true);
    layout->addWidget(m_grid);
    connect(btChapNhan(), &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 640);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TChonTsForm::~TChonTsForm()
{
    // Source and grid are both deleted through their Qt parents, so the grid lets go of the source
    // before that starts.
    m_grid->setDataSource(nullptr);
}

void TChonTsForm::bind(orv::data::Dataset* list)
{
    // Field names are matched in upper case, so the case the database returns them in does not
    // matter; the column order keeps the names as the kind spells them.
    QStringList order;
    QHash<QString, QString> titles;
    for (const auto& [title, field] : m_kind.pickerColumns()) {
        order << field;
        titles.insert(field.toUpper(), title);
    }
    for (int i = 0; list && i < list->fieldCount(); ++i) {
        orv::data::Field* f = list->field(i);
        const QString key = f->name().toUpper();
        // A field the kind does not list stays in the dataset but is hidden, so code reading the
        // ticked rows can still use it.
        f->visible = titles.contains(key);
        f->setDisplayLabel(titles.value(key, f->name()));
        if (key == QLatin1String("NGUYEN_GIA") || key == QLatin1String("GIA_TRI_CON_LAI"))
            f->displayFormat = QStringLiteral(",0");
    }
    m_grid->setColumnOrder(order);
    m_source->setDataset(list);
    m_grid->setDataSource(m_source);
    m_grid->setFilterRow(true);
}

bool TChonTsForm::FormKeyDown(QKeyEvent* key)
{
    // Enter moves like Tab, also out of the grid.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ControlModifier)) {
        focusNextChild();
        return true;
    }
    // Ctrl+Enter comes here too, left for the base form to handle.
    return TBaseForm::FormKeyDown(key);
}

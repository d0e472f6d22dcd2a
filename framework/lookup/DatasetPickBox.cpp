/*
 * Copies a dataset's rows into an item model that a combo box shows as a table. setSource() just
 * stores where the rows come from; reload() makes the copy, so later changes in the dataset appear
 * after another reload(). The key value travels with each copied row, which lets key() answer
 * without going back to the dataset.
 */
#include "framework/lookup/DatasetPickBox.h"

#include "platform/data/Dataset.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {
constexpr int KeyRole = Qt::UserRole + 1;
}

DatasetPickBox::DatasetPickBox(QWidget* parent) : QComboBox(parent), m_model(new QStandardItemModel(this))
{
    setEditable(false);
    setModel(m_model);
    auto* view = new QTableView(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(false);
    setView(view);
}

void DatasetPickBox::setSource(orv::data::Dataset* dataset, const QVector<Column>& columns, const QString& keyField)
{
    m_dataset = dataset;
    m_columns = columns;
    m_keyField = keyField;
}

void DatasetPickBox::reload()
{
    m_model->clear();
    m_model->setColumnCount(int(m_columns.size()));
    for (int c = 0; c < m_columns.size(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, m_columns[c].caption);
    if (m_dataset && m_dataset->isActive()) {
        for (int r = 0; r < m_dataset->rowCount(); ++r) {
            QList<QStandardItem*> cells;
            for (const Column& column : m_columns)
                cells << new QStandardItem(m_dataset->valueAt(r, column.field).toString());
            // The key sits on the row's first cell, so the column list must hold at least one
            // column.
            cells.first()->setData(m_dataset->valueAt(r, m_keyField), KeyRole);
            m_model->appendRow(cells);
        }
    }
    // A combo box selects its first row by itself when rows arrive in an empty list; this undoes
    // that.
    setCurrentIndex(-1);
    if (auto* table = qobject_cast<QTableView*>(view())) {
        table->resizeColumnsToContents();
        table->setMinimumWidth(qMax(width(), table->horizontalHeader()->length() + 24));
    }
}

QVariant DatasetPickBox::key() const
{
    return currentIndex() < 0 ? QVariant() : m_model->item(currentIndex(), 0)->data(KeyRole);
}

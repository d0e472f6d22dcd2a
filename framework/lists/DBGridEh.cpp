/*
 * Shows a dataset in a read-only grid with a search box, an optional filter row and a footer.
 * Typing in the search box or a filter box ends in applySearch, which puts one predicate on the
 * dataset, chained on the dataset's own filter. giveBackFilter undoes this when nothing is typed
 * any more, the source changes or the grid dies. Column order and aggregates are kept here as well
 * as in the model, because rebind deletes the model and builds a new one; they may therefore be
 * set before or after the data source.
 */
#include "framework/lists/DBGridEh.h"

#include "framework/lists/GridFilterRow.h"
#include "framework/lists/GridFooter.h"
#include "framework/lists/GridView.h"
#include "platform/data/Field.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionButton>
#include <QVBoxLayout>

using orv::data::Aggregate;
using orv::data::DataSource;
using orv::data::Dataset;
using orv::data::DatasetTableModel;
using orv::data::RecordView;

namespace {

/// The row indicator of a multi-selection grid: the record number with a tick box showing
/// whether the row is selected. A click on it goes to the grid's selection like a click on
/// the row.
class TickHeader : public QHeaderView {
public:
    explicit TickHeader(QTableView* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

    // Widens the header by the tick box and 4 pixels, the strip that paintSection keeps for the
    // box; a 13-pixel box adds 17 pixels.
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.rwidth() += indicatorWidth() + 4;
        return s;
    }

protected:
    // The base class draws the number in the section without its left strip, then the strip is
    // filled and the box drawn on it. In a 50-pixel section with a 13-pixel box the number gets
    // the right 33 pixels and the strip the left 17, with the box starting 2 pixels in.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        const int box = indicatorWidth();
        // The section leaves the painter clipped to its own rect, which would hide the box.
        painter->save();
        QHeaderView::paintSection(painter, rect.adjusted(box + 4, 0, 0, 0), logicalIndex);
        painter->restore();
        QStyleOptionButton option;
        option.rect = QRect(rect.left() + 2, rect.center().y() - box / 2, box, box);
        // The tick is read from the selection model at each paint, so there is no second tick
        // state to keep in step with the selection.
        const bool ticked = m_grid->selectionModel() && m_grid->selectionModel()->isRowSelected(logicalIndex, {});
        option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        painter->save();
        painter->fillRect(rect.adjusted(0, 0, -(rect.width() - box - 4), 0), palette().button());
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, painter, this);
        painter->restore();
    }

private:
    int indicatorWidth() const { return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this); }
    QTableView* m_grid;
};

}  // namespace

TDBGridEh::TDBGridEh(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SearchPanel"));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("Tìm:"), panel);
    m_search = new QLineEdit(panel);
    m_search->setObjectName(QStringLiteral("SearchEdit"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(260);
    panelLayout->addWidget(label);
    panelLayout->addWidget(m_search);
    panelLayout->addStretch();
    layout->addWidget(panel);

    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setPassesFocusKeys(true);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    QFont title(QStringLiteral("Tahoma"));
    title.setPixelSize(12);
    title.setBold(true);
    m_grid->horizontalHeader()->setFont(title);
    m_filterRow = new GridFilterRow(m_grid, this);
    m_filterRow->hide();
    layout->addWidget(m_filterRow);
    layout->addWidget(m_grid, 1);
    connect(m_filterRow, &GridFilterRow::filtersChanged, this, &TDBGridEh::applySearch);

    // The footer gets its cells through this callback, so a changed text or aggregate needs only a
    // repaint. A fixed text wins over an aggregate on the same field, as in footerText; without a
    // model or a field the cell stays empty.
    m_footer = new GridFooter(m_grid, [this](int column) {
        GridFooter::Cell cell;
        if (!m_model) return cell;
        const orv::data::Field* f = m_model->fieldAt(column);
        if (!f) return cell;
        const QString key = f->name().toUpper();
        if (m_staticFooters.contains(key)) {
            cell.text = m_staticFooters.value(key);
            cell.alignment = Qt::AlignCenter;
        } else if (m_aggregates.contains(key)) {
            cell.text = m_model->footerText(column);
            if (m_aggregates.value(key) == Aggregate::Count) cell.alignment = Qt::AlignCenter;
        }
        return cell;
    }, this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    layout->addWidget(m_footer);

    connect(m_search, &QLineEdit::textChanged, this, &TDBGridEh::setSearchText);
}

TDBGridEh::~TDBGridEh()
{
    // The installed predicate captures this, so it must leave the dataset before the grid is gone.
    giveBackFilter();
}

Dataset* TDBGridEh::dataset() const
{
    return m_source ? m_source->dataset() : nullptr;
}

void TDBGridEh::setDataSource(DataSource* source)
{
    if (source == m_source) return;
    // Runs before the rebinding, so that the old dataset has its own filter back and rebind can
    // save and chain the new dataset's.
    giveBackFilter();
    m_source = source;
    rebind();
}

// Builds a fresh model for the current source and replays the stored column order and aggregates
// into it. A null source leaves the grid without a model. Text still standing in the boxes is
// applied to the new dataset at the end.
void TDBGridEh::rebind()
{
    delete m_model;
    m_model = nullptr;
    if (!m_source) {
        m_grid->setModel(nullptr);
        return;
    }
    m_model = new DatasetTableModel(m_source, this);
    m_model->setRecordNumbers(true);
    if (!m_columnOrder.isEmpty()) m_model->setColumnOrder(m_columnOrder);
    m_model->bindView(m_grid);
    for (auto it = m_aggregates.cbegin(); it != m_aggregates.cend(); ++it) m_model->setFooter(it.key(), it.value());
    connect(m_model, &DatasetTableModel::footersChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_model, &QAbstractItemModel::modelReset, m_footer, qOverload<>(&QWidget::update));
    connect(m_source, &DataSource::datasetReplaced, this, [this] {
        giveBackFilter();
        m_footer->update();
    });
    connect(m_model, &QAbstractItemModel::modelReset, m_filterRow, [this] {
        // A box being typed in stays; new columns get theirs.
        if (m_filterRow->isVisible() && m_model && m_filterRow->boxCount() != m_model->columnCount()) m_filterRow->rebuild();
    });
    m_footer->update();
    if (m_filterRow->isVisible()) m_filterRow->rebuild();
    if (narrowing()) applySearch();
}

void TDBGridEh::setFilterRow(bool on)
{
    // The boxes are emptied before hiding because narrowing and applySearch read their texts
    // whether the row is visible or not; a text left in a hidden box would go on filtering.
    if (!on) m_filterRow->clear();
    m_filterRow->setVisible(on);
    if (on) m_filterRow->rebuild();
}

QLineEdit* TDBGridEh::filterEdit(const QString& fieldName) const
{
    if (!m_model || !m_filterRow->isVisible()) return nullptr;
    const int column = m_model->columnOf(fieldName);
    return column < 0 ? nullptr : m_filterRow->box(column);
}

void TDBGridEh::setMultiSelect(bool on)
{
    if (on) {
        m_grid->setVerticalHeader(new TickHeader(m_grid));
        m_grid->setSelectionMode(QAbstractItemView::MultiSelection);
    } else {
        m_grid->setVerticalHeader(new QHeaderView(Qt::Vertical, m_grid));
        m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    m_grid->verticalHeader()->setVisible(true);
    // setVerticalHeader deletes the header the view owned before, and its connections with it, so
    // the click has to be connected again on each switch.
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, m_grid->viewport(), qOverload<>(&QWidget::update));
}

QVector<orv::data::Bookmark> TDBGridEh::selectedBookmarks() const
{
    if (!m_model || !m_grid->selectionModel()) return {};
    return m_model->bookmarksOf(m_grid->selectionModel()->selectedRows());
}

bool TDBGridEh::narrowing() const
{
    return !m_upperSearch.isEmpty() || !m_filterRow->texts().isEmpty();
}

void TDBGridEh::setColumnOrder(const QStringList& fieldNames)
{
    m_columnOrder = fieldNames;
    if (m_model) m_model->setColumnOrder(fieldNames);
}

bool TDBGridEh::hasColumn(const QString& fieldName) const
{
    return m_model && m_model->columnOf(fieldName) >= 0;
}

void TDBGridEh::setFooterText(const QString& fieldName, const QString& text)
{
    m_staticFooters.insert(fieldName.toUpper(), text);
    m_footer->update();
}

void TDBGridEh::setFooterAggregate(const QString& fieldName, Aggregate aggregate)
{
    // The upper-case key makes the lookup ignore case and lets rebind replay the aggregate when no
    // model exists yet.
    m_aggregates.insert(fieldName.toUpper(), aggregate);
    if (m_model) m_model->setFooter(fieldName, aggregate);
    m_footer->update();
}

QString TDBGridEh::footerText(const QString& fieldName) const
{
    const QString key = fieldName.toUpper();
    if (!m_model || m_model->columnOf(fieldName) < 0) return {};
    if (m_staticFooters.contains(key)) return m_staticFooters.value(key);
    if (m_aggregates.contains(key)) return m_model->footerText(m_model->columnOf(fieldName));
    return {};
}

// Text set from code first goes into the box, whose textChanged calls this method again; on that
// second pass box and text are equal and the filtering happens. Typing enters directly at the
// second pass.
void TDBGridEh::setSearchText(const QString& text)
{
    if (m_search->text() != text) {
        m_search->setText(text);  // comes back here through textChanged
        return;
    }
    m_upperSearch = QLocale().toUpper(text);
    applySearch();
}

void TDBGridEh::applySearch()
{
    Dataset* ds = dataset();
    // Without an open dataset nothing is filtered, but the typed texts stay stored and count at
    // the next call.
    if (!ds || !ds->isActive()) return;
    if (!narrowing()) {
        giveBackFilter();
        return;
    }
    // The column filters by field index, read once per application.
    m_columnFilters.clear();
    const QHash<int, QString> filters = m_filterRow->texts();
    // Boxes are numbered by grid column while a record is read by field index, and a chosen column
    // order can make the two differ. A column without a field is left out.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it)
        if (const orv::data::Field* f = m_model ? m_model->fieldAt(it.key()) : nullptr)
            m_columnFilters.append({f->index(), QLocale().toUpper(it.value())});
    // The dataset's own filter is saved only when this grid has none installed. Saving again would
    // put this grid's predicate into m_own, and the predicate would then call itself without end.
    if (!m_ownsFilter) {
        m_own = ds->saveFilter();
        m_filtered = ds;
        m_ownsFilter = true;
        // A row stays if the dataset's own filter accepts it (when that was switched on), each
        // column filter matches the start of its cell and, with a search text, at least one
        // visible field starts with it. Searching "an" keeps "An Phú" and drops "Lan". The texts
        // are read from the members at each test, so further typing needs no new predicate.
        ds->setFilter([this](const RecordView& row) {
            if (m_own.filtered && m_own.predicate && !m_own.predicate(row)) return false;
            for (const auto& [index, text] : m_columnFilters)
                if (index >= 0 && !QLocale().toUpper(row.displayText(index)).startsWith(text)) return false;
            if (m_upperSearch.isEmpty()) return true;
            const Dataset& d = row.dataset();
            for (int i = 0; i < d.fieldCount(); ++i)
                if (d.field(i)->visible && QLocale().toUpper(row.displayText(i)).startsWith(m_upperSearch))
                    return true;
            return false;
        });
    }
    // Switching the filter on again applies the new text.
    ds->setFiltered(false);
    ds->setFiltered(true);
}

// Restores m_filtered rather than dataset(), since the source may already hold another dataset. A
// second call does nothing. m_own is emptied only after the restore, because the installed
// predicate reads it until then.
void TDBGridEh::giveBackFilter()
{
    if (!m_ownsFilter) return;
    m_ownsFilter = false;
    if (m_filtered) m_filtered->restoreFilter(m_own);
    m_filtered = nullptr;
    m_own = {};
}

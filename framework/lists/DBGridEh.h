#pragma once

#include "platform/data/widgets/DatasetTableModel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class GridFilterRow;
class GridView;
class GridFooter;
class QLineEdit;

/// The read-only list grid of the list windows: a search panel above the rows (filtering
/// while typing, keeping the rows where some column's text begins with the typed text), the
/// grid with record numbers, and one footer row of static texts, counts and sums. Enter,
/// Down and Up move the focus to the window's next or previous control.
///
/// The search narrows the dataset through its filter, chained on the dataset's own one, so
/// the footers count what is shown; the own filter comes back when the search is emptied,
/// the grid is bound elsewhere or destroyed.
///
/// Optional: a filter row under the titles (each column's cells beginning with its box's
/// text, applied with the search), and multi-selection with a tick box per row in the row
/// indicator (a click on a row ticks or unticks it).
class TDBGridEh : public QWidget {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    orv::data::DataSource* dataSource() const { return m_source; }
    void setDataSource(orv::data::DataSource* source);
    orv::data::Dataset* dataset() const;
    GridView* grid() const { return m_grid; }
    orv::data::DatasetTableModel* model() const { return m_model; }
    QLineEdit* searchEdit() const { return m_search; }

    /// True when a column shows the field (named without case).
    bool hasColumn(const QString& fieldName) const;
    /// A fixed footer text under the field's column, centred.
    void setFooterText(const QString& fieldName, const QString& text);
    /// A computed footer (count centred, sums as the field shows its values).
    void setFooterAggregate(const QString& fieldName, orv::data::Aggregate aggregate);
    /// What the footer shows under the field's column (empty when nothing).
    QString footerText(const QString& fieldName) const;

    void setSearchText(const QString& text);

    /// Shows or hides the filter row; hiding it empties its boxes.
    void setFilterRow(bool on);
    /// The filter box of the field's column (nullptr without a filter row or column).
    QLineEdit* filterEdit(const QString& fieldName) const;

    /// Several rows may be ticked; clicking a row ticks or unticks it.
    void setMultiSelect(bool on);
    /// The ticked rows, in the order they were ticked.
    QVector<orv::data::Bookmark> selectedBookmarks() const;
    /// The named fields' columns first, in this order, whatever the dataset's field order.
    void setColumnOrder(const QStringList& fieldNames);

private:
    void rebind();
    void applySearch();
    void giveBackFilter();
    bool narrowing() const;

    QPointer<orv::data::DataSource> m_source;
    orv::data::DatasetTableModel* m_model = nullptr;
    QStringList m_columnOrder;
    GridView* m_grid;
    GridFooter* m_footer;
    GridFilterRow* m_filterRow = nullptr;
    QLineEdit* m_search;
    QHash<QString, QString> m_staticFooters;
    QHash<QString, orv::data::Aggregate> m_aggregates;
    orv::data::Dataset* m_filtered = nullptr;
    orv::data::FilterState m_own;
    bool m_ownsFilter = false;
    QString m_upperSearch;
    QVector<QPair<int, QString>> m_columnFilters;
};

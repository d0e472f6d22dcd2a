#pragma once

#include "platform/data/DataSource.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QPointer>

#include <vector>

class QAbstractItemView;
class QItemSelectionModel;

namespace orv::data {

class CursorSync;

enum class Aggregate { None, Sum, Count, Average, Min, Max };

/// A dataset as the model of a grid: one column per visible field (label, width, alignment
/// and display format of the field), one row per visible dataset row. It can narrow its rows
/// by a search text without touching the dataset's own filter, compute footer aggregates,
/// pass header clicks on to the dataset as sort requests and edit cells when editable.
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetTableModel(DataSource* source, QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    Dataset* dataset() const { return m_source ? m_source->dataset() : nullptr; }
    /// The field shown in a column.
    Field* fieldAt(int column) const;
    int columnOf(const QString& fieldName) const;
    /// The named visible fields come first, in this order (names without case); the other
    /// visible fields follow in the dataset's order.
    void setColumnOrder(const QStringList& fieldNames);
    /// Pixel width for a column: the field's display width in average characters.
    int columnWidth(int column, const QFontMetrics& metrics) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order) override;

    /// Cells may be edited (writable fields of a modifiable dataset). Off by default.
    void setEditable(bool on) { m_editable = on; }
    /// The row header numbers the rows shown (1 first) besides marking the current one.
    /// Off by default: only the current row is marked.
    void setRecordNumbers(bool on);

    /// Shows only rows where some visible column's display text contains `text` (or, with a
    /// column, that column's), without regard to case. Empty shows every row.
    void setSearchText(const QString& text, int column = -1);
    const QString& searchText() const { return m_search; }
    int datasetRow(int modelRow) const;
    int modelRow(int datasetRow) const;

    void setFooter(const QString& fieldName, Aggregate aggregate);
    /// The footer of a column laid out with the field's display format; empty when none.
    QString footerText(int column) const;
    QVariant footerValue(int column) const;

    /// Bookmarks of the rows in `rows` (any column), in row order.
    QVector<Bookmark> bookmarksOf(const QModelIndexList& rows) const;
    QVector<Bookmark> selectedBookmarks(const QItemSelectionModel* selection) const;

    /// Binds a view: it shows this model, its current row follows the cursor and the cursor
    /// follows it; header clicks request sorting.
    CursorSync* bindView(QAbstractItemView* view);

signals:
    void footersChanged();

private:
    void rebuild();
    void rebuildRows();
    void currentRowChanged();

    QPointer<DataSource> m_source;
    QVector<int> m_fieldIndexes;   // visible fields
    QStringList m_columnOrder;
    QVector<int> m_rows;           // dataset rows when searching
    bool m_searching = false;
    QString m_search;
    int m_searchColumn = -1;
    bool m_editable = false;
    bool m_recordNumbers = false;
    QHash<QString, Aggregate> m_footers;
    /// Text measures by font, kept across resets: each reset sizes every column again.
    struct Measures {
        QFontMetrics metrics;
        int digit;
        mutable QHash<QString, int> labels;
    };
    mutable std::vector<Measures> m_measures;
    const Measures& measuresOf(const QFontMetrics& metrics) const;
};

}  // namespace orv::data

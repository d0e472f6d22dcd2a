#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeRow.h"
#include "reports/EveryGroupList.h"
#include "reports/run/FilterDimensions.h"
#include "reports/run/FilterValues.h"

#include <QFrame>
#include <QVector>

class TZkLookup;

/// A code row of a report's filter, with the parameter it sets and its description prefix.
struct FilterRow {
    CodeRow* row = nullptr;
    QString param;
    QString prefix;
};
/// A filter row of `dimension` over the boxes `code` and `name`: its read-only lookup
/// (owned by `owner`, key and search field MA_HIEU, searched anywhere) over the dimension's
/// list with its caption, setting its parameter with its prefix. The group dimension reads
/// `groups`, the frame's or the form's own list; the data module holds the other lists.
FilterRow filterRow(QObject* owner, const FilterDimension& dimension, QLineEdit* code, QLineEdit* name,
                    orv::data::Dataset* groups = nullptr);
/// The parameters and description lines of `rows`, in their order.
FilterValues valuesOf(const QVector<FilterRow>& rows);

/// What the two filter frames share: the rows of code box, name box and catalog lookup, and
/// the frame's own asset-group catalog `qdDMLTS`, which stays closed until the report menu
/// opens it with the report's class. A report the menu gives no class may put the list of
/// every group (`qdDMLTS_ALL`) behind the group box instead.
class FilterFrame : public QFrame {
    Q_OBJECT
public:
    explicit FilterFrame(QWidget* parent);

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};
    EveryGroupList qdDMLTS_ALL;

    /// When the menu left `qdDMLTS` closed, opens `qdDMLTS_ALL` and makes it the group box's
    /// list; true when it did. For a form's registry entry (`afterSetUp`). Errors of the
    /// request reach the caller.
    bool openEveryGroupWhenClosed();

    /// The row of a code box (by its name), null when the frame has none.
    CodeRow* row(const QString& codeBoxName) const;
    QVector<CodeRow*> rows() const;
    /// Every row's parameter (trimmed code, NULL when blank) and the lines of the rows with a
    /// code, top to bottom.
    FilterValues values() const { return valuesOf(m_rows); }
    /// Another description prefix for the row of `param` (some consolidated forms write
    /// "Đơn vị: " for the subordinate unit).
    void setPrefix(const QString& param, const QString& prefix);

protected:
    /// The frame's rows, top to bottom (`filterRow` over the frame's boxes, the groups its
    /// own `qdDMLTS`).
    void setRows(QVector<FilterRow> rows) { m_rows = std::move(rows); }

private:
    QVector<FilterRow> m_rows;
};

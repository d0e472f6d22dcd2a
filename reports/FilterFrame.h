#pragma once

#include "framework/client/ClientQuery.h"
#include "framework/lookup/CodeRow.h"

#include <QFrame>
#include <QVector>

class TZkLookup;

/// What the two filter frames share: the rows of code box, name box and catalog lookup, and
/// the frame's own asset-group catalog `qdDMLTS`, which stays closed until the report menu
/// opens it with the report's class.
class FilterFrame : public QFrame {
    Q_OBJECT
public:
    explicit FilterFrame(QWidget* parent);

    ClientQuery qdDMLTS{QStringLiteral("qdDMLTS")};

    /// The row of a code box (by its name), null when the frame has none.
    CodeRow* row(const QString& codeBoxName) const;
    const QVector<CodeRow*>& rows() const { return m_rows; }

protected:
    /// Adds a row: its lookup `lookupName` over `catalog` (key and search field MA_HIEU,
    /// search anywhere, read-only) with `caption`.
    CodeRow* addRow(QLineEdit* code, QLineEdit* name, const QString& lookupName, orv::data::Dataset* catalog,
                    const QString& caption);

private:
    QVector<CodeRow*> m_rows;
};

#pragma once

#include "platform/data/Dataset.h"
#include "platform/firebird/Connection.h"

#include <QString>
#include <QVariantList>

namespace orv::fb {

/// A dataset over one table of a Firebird database, or over a query.
///
/// Opening reads every row of `tableName` (or the rows of `sql` with `params`) in the
/// connection's transaction, starting one when none is open. Rows are written as they are
/// posted, like a table of a local database: an appended row becomes an INSERT of every
/// data field, a changed row an UPDATE of the fields that changed, a deleted row a DELETE;
/// the row is found by the key fields' values as stored before the edit. A write the engine
/// refuses throws FbError and leaves the dataset in its edit state. Committing is the
/// caller's (Connection::commit / commitRetaining).
class Table : public orv::data::Dataset {
public:
    explicit Table(Connection& connection, const QString& objectName = {});

    /// The table read and written; names are delimited as written (upper case for the
    /// usual undelimited names).
    QString tableName;
    /// When not empty, the rows come from this statement instead of the whole table;
    /// writes still go to `tableName`.
    QString sql;
    QVariantList params;
    /// Key fields (";" or "," separated) that find the row of an update or delete.
    QString keyFields;

    Connection& connection() const { return m_connection; }

protected:
    void doOpen() override { fetch(); }
    void doRefresh() override { fetch(); }
    void doStoreRow(const QVector<QVariant>& values, const QVector<QVariant>* stored) override;
    void doRemoveRow(const QVector<QVariant>& stored) override;

private:
    void fetch();
    QStringList keyList() const;
    /// "WHERE k1 = ? AND ..." for the stored row; appends the key values to `args`.
    QString whereOfKeys(const QVector<QVariant>& stored, QVariantList& args) const;

    Connection& m_connection;
};

}  // namespace orv::fb

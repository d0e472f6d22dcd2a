#pragma once

#include <QVector>

/// Record identifiers from the sequence G_ID, many in one request.
namespace BatchIds {

/// `count` new identifiers (none for 0). Throws the service's error.
QVector<qint64> take(int count);

}  // namespace BatchIds

#pragma once

#include "platform/data/FieldType.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

namespace orv::server {

/// A database procedure a client may call, with its parameters in call order.
struct ProcedureSpec {
    QString databaseName;
    QVector<QPair<QString, orv::data::FieldType>> params;
    /// True for the procedures called by their own name: their parameters are the input
    /// entries of the client's block, in the block's order.
    bool paramsFromClient = false;
};

/// The procedures clients may call: the published ones by "@" and their published name
/// ("@TINHHAOMON" runs PTINHHAOMON), and the few allowed by their own name. Any other name
/// gives nullopt.
std::optional<ProcedureSpec> findProcedure(const QString& requestedName);

}  // namespace orv::server

#pragma once

#include "platform/firebird/Metadata.h"

#include <QString>
#include <QStringList>

namespace orv::fb {

/// The DDL that brings a destination database to the structure of a reference.
///
/// What the reference has and the destination lacks is created (generators, tables,
/// columns, keys, indexes, views, triggers); columns whose type, nullability or default
/// differ are altered; triggers, procedures and views the reference lacks are dropped, and
/// on the reference's tables also the keys and indexes it lacks (or defines otherwise,
/// which are then made anew). Tables and columns the reference lacks stay with their data.
/// The triggers and procedures go first, so no code of the destination runs while the
/// statements after them change it. Every name is written as a delimited identifier; text
/// taken from the reference (types, defaults, sources of views and triggers) is written as
/// the reference stores it.
QStringList compareStructure(const Metadata& reference, const Metadata& destination);

/// A script of `statements` in the form isql reads: "SET TERM ^ ;", each statement ended
/// by "^" on a line of its own, "SET TERM ; ^".
QString scriptText(const QStringList& statements);

/// The statements of a script: "--" and "/* */" comments dropped, terminators changed by
/// "SET TERM", quoted text and identifiers kept whole.
QStringList splitScript(const QString& script);

}  // namespace orv::fb

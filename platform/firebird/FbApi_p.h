#pragma once

// Internals of the Firebird layer: the client library's interfaces and status handling.

#include "platform/firebird/FbError.h"

#include <firebird/Interface.h>

#include <QString>

namespace orv::fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

/// One status vector for a series of calls; check() turns an error into FbError carrying
/// the engine's formatted text.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    bool failed() const;
    QString text() const;
    /// Throws FbError when the last call failed; clears the status otherwise.
    void check();
    void clear() { m_wrapper.init(); }

private:
    Firebird::IStatus* m_status;
    mutable Firebird::CheckStatusWrapper m_wrapper;
};

/// Identifier as a delimited name: in double quotes, inner double quotes doubled.
QString quoteIdentifier(const QString& name);

}  // namespace orv::fb::detail

#pragma once

// The tests of the query service run twice (see orv_add_channel_runs): over TCP, and with
// ORVAKEZ_TEST_CHANNEL=local over the in-process link a workstation in local mode uses.

#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/Server.h"

#include <QtGlobal>

namespace testsupport {

inline bool localChannel() { return qgetenv("ORVAKEZ_TEST_CHANNEL") == "local"; }

/// `options` reaching `server` by the channel of this run.
inline orv::mw::ClientOptions onTestChannel(orv::mw::ClientOptions options, orv::mw::Server& server)
{
    options.port = server.port();
    options.localServer = localChannel() ? &server : nullptr;
    return options;
}

}  // namespace testsupport

/// For a test of what only the TCP path has (sockets, frames, the cipher, the workers).
#define ORV_SKIP_ON_LOCAL_CHANNEL(why) \
    do { if (testsupport::localChannel()) QSKIP(why); } while (false)

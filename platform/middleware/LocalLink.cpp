/*
 * Answers requests from the server's own process in the caller's thread, and cancels those that
 * overrun their time. exchange() holds the gate shared for the whole call, puts the request under
 * watch, lets the server answer and encodes the reply. The watch thread only raises the cancel
 * signal; exchange() itself decides afterwards, by the clock, whether the answer came too late.
 */
#include "platform/middleware/LocalLink.h"

#include "platform/middleware/FrameChannel.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"

namespace orv::mw {

using Clock = std::chrono::steady_clock;

DeadlineWatch::~DeadlineWatch()
{
    {
        // Set under the mutex, so run() cannot miss it between testing m_stop and starting to
        // wait.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DeadlineWatch::watch(Clock::time_point deadline, Watched& watched)
{
    std::lock_guard lock(m_mutex);
    // Started under the mutex, so two first requests cannot both start a thread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    watched.raised = false;
    watched.entry = m_entries.emplace(deadline, &watched);
    // Only a new earliest deadline changes when run() must wake; an equal one is placed after the
    // entries already there.
    if (watched.entry == m_entries.begin())
        m_changed.notify_all();
}

void DeadlineWatch::unwatch(Watched& watched)
{
    std::lock_guard lock(m_mutex);
    // Once raised, run() has erased the entry and the iterator is no longer valid.
    if (!watched.raised)
        m_entries.erase(watched.entry);
}

void DeadlineWatch::cancelAll()
{
    std::lock_guard lock(m_mutex);
    // The entries stay in the map, since each request still takes out its own through unwatch().
    for (auto& [deadline, watched] : m_entries)
        watched->signal->cancel();
}

void DeadlineWatch::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_entries.empty()) {
            m_changed.wait(lock);
            continue;
        }
        const auto first = m_entries.begin();
        // Entries are sorted by deadline, so when the first has none, no other has one either.
        if (first->first == Clock::time_point::max()) {
            m_changed.wait(lock);   // only requests without a deadline
            continue;
        }
        if (const Clock::time_point due = first->first; Clock::now() < due) {
            // A copy: wait_until reads the time again after waking, and the entry holding
            // it may have been unwatched (freed) while the lock was released.
            m_changed.wait_until(lock, due);
            continue;
        }
        Watched* watched = first->second;
        m_entries.erase(first);
        watched->raised = true;
        watched->signal->cancel();
    }
}

LocalLink::LocalLink(std::shared_ptr<LocalGate> gate, quint64 epoch) : m_gate(std::move(gate)), m_epoch(epoch)
{
    m_peer.peer = QStringLiteral("in-process");
}

LocalLink::~LocalLink() = default;

QByteArray LocalLink::exchange(const QByteArray& request, int timeoutMs, bool& sent, const ReplyParts& parts)
{
    // Held until return, so LocalGate::close() cannot clear the server while it is in use here.
    std::shared_lock lock(m_gate->mutex);
    Server* server = m_gate->server;
    // A link made at epoch 1 fails after a stop and a new start (epoch 2), although a server is
    // there again.
    if (!m_open || !server || m_gate->epoch != m_epoch) {
        m_open = false;
        throw MwError(ConnectionFailed, QStringLiteral("Connection closed by the peer"));
    }
    const ServerOptions& options = server->options();
    if (!m_peer.trusted && request.size() > query::PreLogonMaxFrameBytes) {
        server->refuse(m_peer.peer, QStringLiteral("frame dropped (frame above the size limit); connection closed"));
        m_open = false;
        throw MwError(ConnectionFailed, QStringLiteral("Connection closed by the peer"));
    }
    sent = true;

    // A request without a time limit is watched too, so that cancelAll() can reach it.
    const auto deadline = timeoutMs > 0 ? Clock::now() + std::chrono::milliseconds(timeoutMs) : Clock::time_point::max();
    DeadlineWatch::Watched watched;
    watched.signal = &m_peer.cancel;
    m_gate->deadlines.watch(deadline, watched);
    // Reads the trusted flag at each use, so a change of it during the request already counts for
    // the reply.
    const auto frameLimit = [this, &options] {
        return m_peer.trusted ? options.maxFrameBytes : query::PreLogonMaxFrameBytes;
    };
    if (parts)
        m_peer.parts = [&parts, &frameLimit](QByteArray&& part) {
            if (const qint64 limit = frameLimit(); part.size() > limit)
                throw MwError(Failed, frameLimitText(limit));
            parts(std::move(part));
        };
    std::optional<Reply> reply;
    try {
        reply = server->answer(m_peer, QByteArray(request), [] {});
    } catch (...) {
        // The callback refers to locals of this call and must not outlive it.
        m_peer.parts = nullptr;
        m_gate->deadlines.unwatch(watched);
        throw;
    }
    m_peer.parts = nullptr;
    m_gate->deadlines.unwatch(watched);
    if (!reply) {
        m_open = false;
        throw MwError(ConnectionFailed, QStringLiteral("Connection closed by the peer"));
    }
    if (Clock::now() >= deadline) {
        // The client has stopped waiting: the answer is dropped with the link.
        m_open = false;
        throw MwError(Timeout, QStringLiteral("Time-out waiting for the reply"));
    }
    QByteArray out;
    encodeReplyOrFailure(std::move(*reply), out);
    // An oversized reply is replaced by a short failure, and the link stays open.
    if (const qint64 limit = frameLimit(); out.size() > limit)
        encodeReplyInto(Reply::failure(Failed, frameLimitText(limit)), out);
    return out;
}

}  // namespace orv::mw

// LevelLoadTicket: one load's claim on the open level. The loader issues a ticket to every load it starts and
// keeps only the newest: a load whose ticket is no longer the newest one, or whose level is no longer the
// open one, is stale and stops at its next step without writing anything. Aborting a ticket (the loading
// page's close button) cancels its download and stops its load at the abort check before the files are
// read. Main thread only; the token may be polled from any thread.
//
//     auto ticket = _tickets.Issue(uuid);                       // the older loads are stale from here on
//     co_await _network.BreakpointGet(..., ticket->Token());   // AbortNewest() cancels this download
//     if (!_tickets.IsNewest(*ticket)) co_return;             // replaced meanwhile: write nothing
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/async/Cancellation.h"

namespace hp::level {

class LevelLoadTicket {
public:
    LevelLoadTicket(std::uint64_t generation, std::string uuid) : _generation(generation), _uuid(std::move(uuid)) {}

    std::uint64_t Generation() const { return _generation; }
    const std::string& Uuid() const { return _uuid; }

    void Abort() { _cancel.Cancel(); }
    bool Aborted() const { return _cancel.IsCancellationRequested(); }
    async::CancellationToken Token() const { return _cancel.Token(); }

private:
    std::uint64_t _generation;
    std::string _uuid;
    async::CancellationSource _cancel;
};

// Hands out the tickets, one generation after another, and remembers the newest.
class LevelLoadTickets {
public:
    std::shared_ptr<LevelLoadTicket> Issue(std::string uuid) {
        _newest = std::make_shared<LevelLoadTicket>(++_generation, std::move(uuid));
        return _newest;
    }

    bool IsNewest(const LevelLoadTicket& ticket) const { return ticket.Generation() == _generation; }

    // The older loads need no abort: they are stale already.
    void AbortNewest() {
        if (_newest) _newest->Abort();
    }
    bool NewestAborted() const { return _newest && _newest->Aborted(); }

private:
    std::uint64_t _generation = 0;
    std::shared_ptr<LevelLoadTicket> _newest;
};

}  // namespace hp::level

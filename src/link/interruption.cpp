/*
 * Keeps one process-wide count of stop requests in a lock-free atomic, so a signal handler can
 * raise it while Link's polls read it.
 */
#include "link/interruption.h"

#include <atomic>

namespace {
std::atomic<int> g_requests{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
} // namespace

namespace interruption {

void Request()
{
    g_requests.fetch_add(1, std::memory_order_relaxed);
}

int Requests()
{
    return g_requests.load(std::memory_order_relaxed);
}

void Clear()
{
    g_requests.store(0, std::memory_order_relaxed);
}

} // namespace interruption

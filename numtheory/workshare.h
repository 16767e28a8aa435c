// Work shared among threads, with one policy for threads the system cannot start.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace varnik {

// Starts a thread running work; throws std::system_error when the system has no
// thread to give (EAGAIN under a process limit or when memory is short).
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

inline std::thread StartThread(std::function<void()> work) { return std::thread(std::move(work)); }

// Runs worker on up to threads threads: threads - 1 started ones and the calling
// thread, which always works. A thread the system cannot start
// (std::system_error, or std::bad_alloc for its stack) is left out, so the job
// ends the same with fewer threads; worker must therefore take its work from
// something shared, such as a counter, never assume a share of its own. The
// first exception of any worker is thrown again here, after all have stopped;
// workers learn of it through stop() and should end early.
class ThreadTeam {
public:
    explicit ThreadTeam(const ThreadStarter& start = StartThread) : start_(start) { }

    // True once a worker has failed.
    bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }

    void Run(int threads, const std::function<void()>& worker)
    {
        const auto guarded = [&] {
            try {
                worker();
            } catch (...) {
                const std::lock_guard lock(mutex_);
                if (!failure_) {
                    failure_ = std::current_exception();
                }
                stopped_ = true;
            }
        };
        std::vector<std::thread> started;
        for (int t = 1; t < threads; ++t) {
            try {
                started.reserve(static_cast<std::size_t>(threads - 1));
                started.push_back(start_(guarded));
            } catch (const std::system_error&) {
                break; // fewer threads then
            } catch (const std::bad_alloc&) {
                break;
            }
        }
        guarded();
        for (std::thread& thread : started) {
            thread.join();
        }
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    ThreadStarter start_;
    std::mutex mutex_;
    std::exception_ptr failure_;
    std::atomic<bool> stopped_{false};
};

// Calls piece(i) once for each i in [0, pieces) on up to threads threads, as a
// ThreadTeam: the pieces are handed out in order from one counter, so any count
// of threads that could start does them all. The first exception stops the
// handing out and is thrown again here.
inline void SharePieces(std::int64_t pieces, int threads, const std::function<void(std::int64_t)>& piece,
    const ThreadStarter& start = StartThread)
{
    ThreadTeam team(start);
    std::atomic<std::int64_t> next{0};
    const int wanted = static_cast<int>(std::clamp<std::int64_t>(pieces, 1, std::max(threads, 1)));
    team.Run(wanted, [&] {
        for (std::int64_t i = next++; i < pieces && !team.Stopped(); i = next++) {
            piece(i);
        }
    });
}

} // namespace varnik

// Bands made on several threads and written in order as soon as each is done.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "workshare.h"

namespace varnik {

// Runs make(band) for bands 0 to bands - 1 on up to threads threads and
// write(band, result) on the calling thread in the bands' order, each as soon as
// it and all before it are made. At most 2 * threads results wait at any time,
// so memory stays bounded however many bands there are. A thread that cannot be
// started leaves the bands to those that could; when none can, the calling
// thread makes and writes each band in turn. The first exception of make or
// write stops the run and is thrown again here, after every thread has stopped.
template <typename Result, typename Make, typename Write>
void RunBands(int bands, int threads, Make make, Write write, const ThreadStarter& start = StartThread)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, Result> done; // made, not yet written
    int nextToMake = 0;
    int nextToWrite = 0;
    std::exception_ptr failure;
    const int window = 2 * threads;

    const auto worker = [&] {
        for (;;) {
            int band = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return failure || nextToMake >= bands || nextToMake < nextToWrite + window; });
                if (failure || nextToMake >= bands) {
                    return;
                }
                band = nextToMake++;
            }
            try {
                Result result = make(band);
                std::lock_guard lock(mutex);
                done.emplace(band, std::move(result));
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        try {
            workers.push_back(start(worker));
        } catch (const std::system_error&) {
            break; // fewer threads then
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    if (workers.empty()) {
        for (int band = 0; band < bands; ++band) {
            Result result = make(band);
            write(band, result);
        }
        return;
    }
    while (true) {
        Result result;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return failure || nextToWrite >= bands || done.count(nextToWrite) > 0; });
            if (failure || nextToWrite >= bands) {
                break;
            }
            result = std::move(done[nextToWrite]);
            done.erase(nextToWrite);
        }
        try {
            write(nextToWrite, result);
        } catch (...) {
            std::lock_guard lock(mutex);
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            ++nextToWrite;
        }
        changed.notify_all();
    }
    changed.notify_all();
    for (std::thread& w : workers) {
        w.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace varnik

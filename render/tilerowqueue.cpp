// Rows of tiles encoded and written on worker threads while the next rows are made.
#include "tilerowqueue.h"

#include <new>
#include <system_error>
#include <utility>

namespace varnik {

TileRowQueue::TileRowQueue(int threads, std::size_t byteBudget, const ThreadStarter& start) : budget_(byteBudget)
{
    for (int t = 0; t < threads; ++t) {
        try {
            workers_.reserve(static_cast<std::size_t>(threads));
            workers_.push_back(start([this] { Work(); }));
        } catch (const std::system_error&) {
            break; // fewer workers then
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    if (workers_.empty()) {
        budget_ = 0; // every row is written by the thread that adds it, before Add returns
    }
}

TileRowQueue::~TileRowQueue() { Stop(); }

void TileRowQueue::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

bool TileRowQueue::Take(std::shared_ptr<Row>& row, int& tile)
{
    if (failure_ || waiting_.empty()) {
        return false;
    }
    row = waiting_.front();
    tile = row->handedOut++;
    if (row->handedOut == row->tiles) {
        waiting_.pop_front();
    }
    return true;
}

void TileRowQueue::Run(std::unique_lock<std::mutex>& lock, std::shared_ptr<Row> row, int tile)
{
    lock.unlock();
    std::exception_ptr error;
    try {
        row->tile(tile);
    } catch (...) {
        error = std::current_exception();
    }
    lock.lock();
    if (error && !failure_) {
        failure_ = error;
    }
    if (--row->unfinished == 0) {
        // The row's pixels go with its last tile (not with the last reference to
        // the row, which a waiting thread may still hold), freed outside the lock
        // and before they stop counting.
        std::function<void(int)> finished = std::move(row->tile);
        row->tile = nullptr;
        lock.unlock();
        finished = nullptr;
        lock.lock();
        held_ -= row->bytes;
    }
    changed_.notify_all();
}

template <typename Done> void TileRowQueue::HelpUntil(std::unique_lock<std::mutex>& lock, Done done)
{
    while (!failure_ && !done()) {
        std::shared_ptr<Row> row;
        int tile = 0;
        if (Take(row, tile)) {
            Run(lock, std::move(row), tile);
        } else {
            changed_.wait(lock);
        }
    }
}

void TileRowQueue::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        std::shared_ptr<Row> row;
        int tile = 0;
        changed_.wait(lock, [&] { return closing_ || failure_ || !waiting_.empty(); });
        if (!Take(row, tile)) {
            return; // closing with nothing left, or a tile failed
        }
        Run(lock, std::move(row), tile);
    }
}

void TileRowQueue::Add(int tiles, std::size_t bytes, std::function<void(int)> tile)
{
    std::unique_lock lock(mutex_);
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    if (tiles <= 0) {
        return;
    }
    auto row = std::make_shared<Row>();
    row->tiles = tiles;
    row->unfinished = tiles;
    row->bytes = bytes;
    row->tile = std::move(tile);
    waiting_.push_back(std::move(row));
    held_ += bytes;
    changed_.notify_all();
    // Over the budget, unless this row alone is what is held.
    HelpUntil(lock, [&] { return held_ <= budget_ || held_ == bytes; });
    if (workers_.empty()) {
        HelpUntil(lock, [&] { return held_ == 0; });
    }
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void TileRowQueue::Finish()
{
    {
        std::unique_lock lock(mutex_);
        HelpUntil(lock, [&] { return held_ == 0; });
    }
    Stop();
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

} // namespace varnik

// Rows of tiles encoded and written on worker threads while the next rows are made.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "workshare.h"

namespace varnik {

// A queue of rows of tiles, each row a number of tiles that can be made in any
// order, and worker threads that take the tiles in the order the rows came.
// The thread that adds rows goes on at once, so the next rows are made while
// these are written. It holds no more than byteBudget of rows that wait or are
// being written (always at least the one row it added): over that, the adding
// thread writes tiles itself, or waits for a row to end. Threads the system
// cannot start are left out (as ThreadTeam does); with none, the adding thread
// writes each row as it adds it. The first failure of a tile stops the handing
// out of tiles and is thrown again by the next Add or by Finish.
class TileRowQueue {
public:
    TileRowQueue(int threads, std::size_t byteBudget, const ThreadStarter& start = StartThread);
    // Stops the workers after the tiles they are writing; rows still waiting are dropped.
    ~TileRowQueue();
    TileRowQueue(const TileRowQueue&) = delete;
    TileRowQueue& operator=(const TileRowQueue&) = delete;

    // Queues a row of tiles: tile(i) for each i in [0, tiles), on any thread.
    // tile owns what the row needs (its pixels), released once the last tile
    // has been written; bytes is that memory, counted against the budget until then.
    void Add(int tiles, std::size_t bytes, std::function<void(int)> tile);

    // Returns once every tile is written, the calling thread writing too; throws
    // the first failure. The workers have stopped when it returns.
    void Finish();

    int Workers() const { return static_cast<int>(workers_.size()); }

private:
    struct Row {
        int tiles = 0;
        int handedOut = 0;
        int unfinished = 0;
        std::size_t bytes = 0;
        std::function<void(int)> tile;
    };

    // Hands out the next tile, or false when none waits or a tile has failed.
    bool Take(std::shared_ptr<Row>& row, int& tile);
    // Writes the tile with the lock released; records a failure and the end of the row.
    void Run(std::unique_lock<std::mutex>& lock, std::shared_ptr<Row> row, int tile);
    // Writes tiles on this thread, or waits, while done() is false and no tile has failed.
    template <typename Done> void HelpUntil(std::unique_lock<std::mutex>& lock, Done done);
    void Work();
    void Stop();

    std::size_t budget_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::shared_ptr<Row>> waiting_; // rows with tiles not yet handed out
    std::size_t held_ = 0;                     // bytes of rows not yet finished
    std::exception_ptr failure_;
    bool closing_ = false;
    std::vector<std::thread> workers_;
};

} // namespace varnik

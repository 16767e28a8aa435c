// TileRowQueue: every tile written once, memory within the budget, also when threads cannot start.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "tilerowqueue.h"

namespace varnik {
namespace {

ThreadStarter StartingOnly(int threads, std::atomic<int>& started)
{
    return [threads, &started](std::function<void()> work) {
        if (started >= threads) {
            throw std::system_error(EAGAIN, std::generic_category(), "cannot start a thread");
        }
        ++started;
        return std::thread(std::move(work));
    };
}

// Bytes of rows alive, counted up when a row is made and down when the queue lets it go.
struct LiveRows {
    std::mutex mutex;
    std::size_t bytes = 0;
};

struct RowMemory {
    RowMemory(LiveRows& live, std::size_t bytes) : live(live), bytes(bytes)
    {
        const std::lock_guard lock(live.mutex);
        live.bytes += bytes;
    }
    ~RowMemory()
    {
        const std::lock_guard lock(live.mutex);
        live.bytes -= bytes;
    }
    LiveRows& live;
    std::size_t bytes;
};

struct QueueCase {
    const char* name;
    int threads;
    int threadsThatStart;
};

class TileRowQueueTest : public ::testing::TestWithParam<QueueCase> { };

TEST_P(TileRowQueueTest, WritesEveryTileOnceWithinTheBudget)
{
    const QueueCase c = GetParam();
    std::atomic<int> started{0};
    constexpr int Rows = 40;
    constexpr std::size_t Budget = 1000;
    std::vector<std::atomic<int>> written(Rows * 9);
    LiveRows live;
    {
        TileRowQueue queue(c.threads, Budget, StartingOnly(c.threadsThatStart, started));
        EXPECT_EQ(queue.Workers(), std::min(c.threads, c.threadsThatStart));
        for (int row = 0; row < Rows; ++row) {
            const int tiles = 1 + row % 9;                           // rows of 1 to 9 tiles
            const std::size_t bytes = row % 7 == 0 ? 1500 : 100 + row; // now and then one over the budget
            auto memory = std::make_shared<RowMemory>(live, bytes);
            queue.Add(tiles, bytes, [&written, row, memory](int tile) {
                if (tile % 3 == 0) {
                    std::this_thread::yield(); // tiles end out of order
                }
                ++written[static_cast<std::size_t>(row * 9 + tile)];
            });
            memory.reset();
            const std::lock_guard lock(live.mutex);
            EXPECT_LE(live.bytes, std::max(Budget, bytes)) << "after row " << row;
            if (queue.Workers() == 0) {
                EXPECT_EQ(live.bytes, 0U) << "without workers, a row is written before Add returns";
            }
        }
        queue.Finish();
        EXPECT_EQ(live.bytes, 0U);
    }
    for (int row = 0; row < Rows; ++row) {
        for (int tile = 0; tile < 9; ++tile) {
            EXPECT_EQ(written[static_cast<std::size_t>(row * 9 + tile)], tile < 1 + row % 9 ? 1 : 0)
                << "row " << row << ", tile " << tile;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, TileRowQueueTest,
    ::testing::ValuesIn(std::vector<QueueCase>{
        {"EveryThreadStarts", 4, 4},
        {"SomeThreadsStart", 8, 2},
        {"NoThreadStarts", 4, 0},
    }),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return info.param.name; });

// A tile's failure reaches the caller by Finish or a later Add, with or without
// workers; a queue left by an exception stops without writing the rest.
TEST(TileRowQueueFailure, ThrowsTheFailureOfATile)
{
    for (const int threadsThatStart : {0, 3}) {
        std::atomic<int> started{0};
        std::atomic<int> written{0};
        int added = 0;
        TileRowQueue queue(3, 1000, StartingOnly(threadsThatStart, started));
        try {
            for (int row = 0; row < 50; ++row, ++added) {
                queue.Add(5, 10, [&, row](int tile) {
                    if (row == 2 && tile == 3) {
                        throw std::runtime_error("tile 3 of row 2");
                    }
                    ++written;
                });
            }
            queue.Finish();
            ADD_FAILURE() << "no failure with " << threadsThatStart << " workers";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "tile 3 of row 2");
        }
        if (threadsThatStart == 0) {
            // Written in order as added: the failing row's Add throws, and no
            // tile after the failing one is written.
            EXPECT_EQ(added, 2);
            EXPECT_EQ(written, 2 * 5 + 3);
        }

        // Left by an exception, the queue joins its workers before the counter
        // they write goes (the sanitizer build sees any tile written later).
        started = 0;
        try {
            std::atomic<int> dropped{0};
            TileRowQueue left(2, 1 << 20, StartingOnly(threadsThatStart, started));
            for (int row = 0; row < 20; ++row) {
                left.Add(4, 10, [&dropped](int) { ++dropped; });
            }
            throw std::logic_error("the job ends early");
        } catch (const std::logic_error&) {
        }
    }
}

} // namespace
} // namespace varnik

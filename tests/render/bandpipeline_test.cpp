// RunBands: every band made once and written in order, also when threads cannot start.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "bandpipeline.h"

namespace varnik {
namespace {

struct PipelineCase {
    const char* name;
    int bands;
    int threads;
    int threadsThatStart; // the starter refuses every thread after these
};

class RunBandsTest : public ::testing::TestWithParam<PipelineCase> { };

TEST_P(RunBandsTest, WritesEveryBandOnceInOrder)
{
    const PipelineCase c = GetParam();
    std::atomic<int> started{0};
    const ThreadStarter starter = [&](std::function<void()> work) {
        if (started >= c.threadsThatStart) {
            throw std::system_error(EAGAIN, std::generic_category(), "cannot start a thread");
        }
        ++started;
        return std::thread(std::move(work));
    };
    std::vector<std::atomic<int>> made(static_cast<std::size_t>(c.bands));
    std::vector<int> written;
    RunBands<int>(
        c.bands, c.threads,
        [&](int band) {
            ++made[static_cast<std::size_t>(band)];
            return band * band;
        },
        [&](int band, int result) {
            EXPECT_EQ(result, band * band);
            written.push_back(band);
        },
        starter);
    EXPECT_EQ(started, std::min(c.threads, c.threadsThatStart));
    ASSERT_EQ(static_cast<int>(written.size()), c.bands);
    for (int band = 0; band < c.bands; ++band) {
        EXPECT_EQ(written[static_cast<std::size_t>(band)], band);
        EXPECT_EQ(made[static_cast<std::size_t>(band)], 1) << "band " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, RunBandsTest,
    ::testing::ValuesIn(std::vector<PipelineCase>{
        {"EveryThreadStarts", 37, 4, 4},
        {"MoreThreadsThanBands", 3, 8, 8},
        {"OnlyOneThreadStarts", 37, 4, 1},
        {"SomeThreadsStart", 37, 16, 3},
        {"NoThreadStarts", 37, 4, 0},
        {"NoThreadStartsForOneBand", 1, 2, 0},
    }),
    [](const ::testing::TestParamInfo<PipelineCase>& info) { return info.param.name; });

// The first failure stops the run and reaches the caller, with or without workers.
TEST(RunBandsFailure, ThrowsTheFirstFailureOnce)
{
    for (const int threadsThatStart : {0, 2}) {
        const ThreadStarter starter = [&, started = 0](std::function<void()> work) mutable {
            if (started++ >= threadsThatStart) {
                throw std::system_error(EAGAIN, std::generic_category());
            }
            return std::thread(std::move(work));
        };
        int written = 0;
        EXPECT_THROW(RunBands<int>(
                         20, 2,
                         [](int band) {
                             if (band == 7) {
                                 throw std::runtime_error("band 7");
                             }
                             return band;
                         },
                         [&](int, int) { ++written; }, starter),
            std::runtime_error);
        EXPECT_LE(written, 7) << "bands after the failing one were written";
    }
}

} // namespace
} // namespace varnik

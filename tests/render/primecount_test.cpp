// varnik-render --count-k: the primes among a polynomial's values, counted by the real
// program, against published counts and trial division.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "primes.h"
#include "runrenderer.h"

namespace varnik {
namespace {

namespace fs = std::filesystem;

struct CountLine {
    unsigned long long primes = 0;
    unsigned long long values = 0;
    double expected = -1;
    double C = -1;
    std::string rest; // after the four fields
};

// Runs the renderer and reads its one line from standard output.
CountLine Count(std::vector<std::string> arguments)
{
    const fs::path out = fs::temp_directory_path() / ("varnik-count-" + std::to_string(getpid()) + ".txt");
    const RunResult run = RunRenderer(arguments, out.string());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.errors.empty()) << run.errors;
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    fs::remove(out);
    CountLine result;
    int end = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "primes=%llu values=%llu expected=%lf C=%lf%n", &result.primes, &result.values,
                  &result.expected, &result.C, &end),
        4)
        << line;
    result.rest = line.substr(static_cast<std::size_t>(end));
    return result;
}

// Published counts: OEIS A206709 (primes b^2 + 1 for b <= 10^6: 54110) and A319906
// (primes k^2 + k + 41 below 10^8, i.e. k <= 9999: 4149). The expected counts from
// Conjecture F by the integral, OEIS A331942 (53970 below 10^12) and A331877 (4133 for
// k <= 10^4), agree with the sum of 1 / ln f(k) to a few units; k^2 + k + 41's values
// below e^C = 765 (k = 0 to 26) count 1 each, the most a probability can be, 8.1 less
// than C / ln f(k) gives them, which the integral does not leave out.
TEST(CountK, AgreesWithPublishedTables)
{
    const CountLine square = Count({"--mark", "k^2+1", "--count-k", "1..1000000"});
    EXPECT_EQ(square.primes, 54110U);
    EXPECT_EQ(square.values, 1000000U);
    EXPECT_NEAR(square.expected, 53970, 10);
    EXPECT_NEAR(square.C, 1.37281, 1e-5);

    const CountLine euler = Count({"--mark", "k^2+k+41", "--count-k", "0..9999", "--threads", "2"});
    EXPECT_EQ(euler.primes, 4149U);
    EXPECT_EQ(euler.values, 10000U);
    EXPECT_NEAR(euler.expected, 4133, 10);
    EXPECT_NEAR(euler.C, 6.63955, 1e-5);
    EXPECT_EQ(euler.rest, "");
}

struct SmallRange {
    const char* name;
    std::string polynomial;
    std::int64_t a, b, c; // the same polynomial, for trial division
    std::int64_t first, last;
};

class CountKSmall : public testing::TestWithParam<SmallRange> { };

// Small ranges against trial division, on one and on three threads: where values
// fall below 2 (not counted), and for the consecutive numbers of k + c and c - k,
// which are sieved as runs (these across the pieces of 2^16 k).
TEST_P(CountKSmall, MatchesTrialDivision)
{
    const SmallRange& r = GetParam();
    unsigned long long primes = 0;
    unsigned long long values = 0;
    for (std::int64_t k = r.first; k <= r.last; ++k) {
        const std::int64_t v = r.a * k * k + r.b * k + r.c;
        values += v >= 2 ? 1 : 0;
        primes += test::IsPrimeByTrialDivision(v) ? 1 : 0;
    }
    const std::string range = std::to_string(r.first) + ".." + std::to_string(r.last);
    const CountLine one = Count({"--mark", r.polynomial, "--count-k", range, "--threads", "1"});
    const CountLine three = Count({"--mark", r.polynomial, "--count-k", range, "--threads", "3"});
    EXPECT_EQ(one.primes, primes);
    EXPECT_EQ(one.values, values);
    EXPECT_EQ(three.primes, primes);
    EXPECT_EQ(three.values, values);
    EXPECT_EQ(three.expected, one.expected);
    EXPECT_LE(one.expected, static_cast<double>(values)); // no value is prime with a probability above 1
}

INSTANTIATE_TEST_SUITE_P(CountK, CountKSmall,
    testing::ValuesIn(std::vector<SmallRange>{
        {"Euler", "k^2+k+41", 1, 1, 41, 0, 3000},
        {"EulerFarther", "k^2+k+41", 1, 1, 41, 40000, 41000},
        // 41 to 461, each below e^C = 765, where C / ln f(k) passes 1: expected 21, not 28.9.
        {"EulerNearItsStart", "k^2+k+41", 1, 1, 41, 0, 20},
        {"DipsBelowTwo", "k^2-30k+200", 1, -30, 200, 0, 40},
        {"FallingParabola", "-3k^2+5k+100003", -3, 5, 100003, 0, 250},
        {"ConsecutiveRising", "k+999900", 0, 1, 999900, 0, 200000},
        {"ConsecutiveFalling", "-k+70000", 0, -1, 70000, 3, 80000},
        {"OddNumbers", "2k+1", 0, 2, 1, 0, 100000},
    }),
    [](const auto& info) { return info.param.name; });

// A quadratic's count over many pieces is the sum of its counts over two parts, cut
// away from the pieces' borders, whatever the threads.
TEST(CountK, PiecesAddUp)
{
    const CountLine whole = Count({"--mark", "3k^2+k+1", "--count-k", "0..200000", "--threads", "3"});
    const CountLine head = Count({"--mark", "3k^2+k+1", "--count-k", "0..99999", "--threads", "1"});
    const CountLine tail = Count({"--mark", "3k^2+k+1", "--count-k", "100000..200000", "--threads", "2"});
    EXPECT_EQ(whole.primes, head.primes + tail.primes);
    EXPECT_EQ(whole.values, 200000U); // f(0) = 1 counts in neither
    EXPECT_NEAR(whole.expected, head.expected + tail.expected, 0.11);
}

// Near k = 10^13 the survivors are proven with their powers in vector lanes: the counts
// are the same on every path, VARNIK_VECTORS forcing AVX2 or the scalar path as on a
// machine without AVX-512 (a path this one lacks runs its best instead, same counts).
TEST(CountK, SameCountsOnEveryVectorPath)
{
    for (const char* polynomial : {"k^2+1", "k^2+k+1"}) {
        const std::vector<std::string> count{
            "--mark", polynomial, "--count-k", "9999999900000..10000000000000", "--threads", "2"};
        const CountLine best = Count(count);
        for (const char* path : {"avx2", "scalar"}) {
            setenv("VARNIK_VECTORS", path, 1);
            const CountLine forced = Count(count);
            unsetenv("VARNIK_VECTORS");
            EXPECT_EQ(forced.primes, best.primes) << polynomial << " on the " << path << " path";
            EXPECT_EQ(forced.values, best.values) << polynomial << " on the " << path << " path";
        }
        EXPECT_EQ(best.values, 100001U);
    }
}

TEST(CountK, ZeroConstantSaysWhy)
{
    const CountLine even = Count({"--mark", "k^2+k+2", "--count-k", "0..100"});
    EXPECT_EQ(even.primes, 1U); // 2 itself, at k = 0
    EXPECT_EQ(even.C, 0);
    EXPECT_EQ(even.expected, 0);
    EXPECT_EQ(even.rest, " (every value is divisible by 2)");
    const CountLine factors = Count({"--mark", "2k^2+7k+3", "--count-k", "0..100"});
    EXPECT_EQ(factors.primes, 1U); // 3, at k = 0
    EXPECT_EQ(factors.rest, " (factors as (2k + 1) * (k + 3))");
}

// The line of a run, as it prints it, and the run's status and errors.
struct Printed {
    RunResult run;
    std::string line;
};

Printed Print(const std::vector<std::string>& arguments, const std::string& input = "")
{
    const fs::path out = fs::temp_directory_path() / ("varnik-print-" + std::to_string(getpid()) + ".txt");
    std::vector<std::string> launcher;
    if (!input.empty()) {
        launcher = {"sh", "-c", "exec \"$0\" \"$@\" < " + input};
    }
    Printed printed{RunRenderer(arguments, out.string(), launcher), ReadFile(out)};
    fs::remove(out);
    return printed;
}

struct PartsCase {
    const char* name;
    std::string polynomial;
    std::string range;
    int parts;
};

class CountKParts : public testing::TestWithParam<PartsCase> { };

// Each part run apart into a file of its own, the files summed: the line of the single run,
// character for character, whatever the threads of each part.
TEST_P(CountKParts, SumToTheSingleRun)
{
    const PartsCase& c = GetParam();
    const Printed single = Print({"--mark", c.polynomial, "--count-k", c.range});
    ASSERT_EQ(single.run.status, 0) << single.run.errors;
    const fs::path folder = fs::temp_directory_path() / ("varnik-parts-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::vector<std::string> sum{"--sum-counts"};
    for (int i = 1; i <= c.parts; ++i) {
        const Printed part = Print({"--mark", c.polynomial, "--count-k", c.range, "--part",
            std::to_string(i) + "/" + std::to_string(c.parts), "--threads", std::to_string(1 + i % 3)});
        ASSERT_EQ(part.run.status, 0) << part.run.errors;
        EXPECT_NE(
            part.line.find(" part=" + std::to_string(i) + "/" + std::to_string(c.parts) + " range="), std::string::npos)
            << part.line;
        const fs::path file = folder / ("part-" + std::to_string(i) + ".txt");
        std::ofstream(file) << part.line;
        sum.push_back(file.string());
    }
    const Printed total = Print(sum);
    fs::remove_all(folder);
    EXPECT_EQ(total.run.status, 0) << total.run.errors;
    EXPECT_EQ(total.line, single.line);
}

INSTANTIATE_TEST_SUITE_P(CountK, CountKParts,
    testing::ValuesIn(std::vector<PartsCase>{
        {"OnePart", "k^2+k+41", "0..100000", 1},
        {"TwoParts", "-3k^2+5k+100000000003", "5..150000", 2},
        {"SevenParts", "k^2+1", "1..300000", 7},
        {"SevenPartsOfZeroConstant", "k^2+k+2", "0..70000", 7},
    }),
    [](const auto& info) { return info.param.name; });

// The parts of 1..100000 of k^2 + 1 in three: each refusal is one line naming what is wrong.
TEST(CountK, SumRefusesPartsThatDoNotMakeTheWhole)
{
    const fs::path folder = fs::temp_directory_path() / ("varnik-refuse-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const auto part = [&](const std::string& polynomial, int i) {
        const fs::path file = folder / (polynomial + "-" + std::to_string(i) + ".txt");
        std::ofstream(file)
            << Print({"--mark", polynomial, "--count-k", "1..100000", "--part", std::to_string(i) + "/3"}).line;
        return file.string();
    };
    const std::string one = part("k^2+1", 1);
    const std::string two = part("k^2+1", 2);
    const std::string three = part("k^2+1", 3);
    const std::string otherTwo = part("k^2+3", 2);
    const struct {
        std::vector<std::string> files;
        std::string says;
    } cases[] = {
        {{one, three}, "part 2/3 is missing"},
        {{one, two, two, three}, "part 2/3 is doubled"},
        {{one, otherTwo, three}, "parts of different polynomials"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--sum-counts"};
        arguments.insert(arguments.end(), c.files.begin(), c.files.end());
        const Printed refused = Print(arguments);
        EXPECT_EQ(refused.run.status, 2) << c.says;
        EXPECT_NE(refused.run.errors.find(c.says), std::string::npos) << refused.run.errors;
        EXPECT_EQ(std::count(refused.run.errors.begin(), refused.run.errors.end(), '\n'), 1) << refused.run.errors;
        EXPECT_EQ(refused.line, "");
    }
    // The same parts through standard input, in any order, are whole again.
    const fs::path all = folder / "all.txt";
    std::ofstream(all) << ReadFile(three) << ReadFile(one) << ReadFile(two);
    const Printed piped = Print({"--sum-counts", "-"}, all.string());
    EXPECT_EQ(piped.line, Print({"--mark", "k^2+1", "--count-k", "1..100000"}).line);
    fs::remove_all(folder);
}

// What --sum-counts is given that no count can have printed, or that is no file of
// lines: each refused with one line that names the place and what is wrong.
struct SumRefusal {
    const char* name;
    std::string text; // the file's text; empty: the file named by path instead
    std::string path;
    std::string says;
};

class SumRefuses : public testing::TestWithParam<SumRefusal> { };

TEST_P(SumRefuses, WithOneLine)
{
    const SumRefusal& c = GetParam();
    const fs::path file = fs::temp_directory_path() / ("varnik-sum-" + std::to_string(getpid()) + ".txt");
    if (!c.text.empty()) {
        std::ofstream(file, std::ios::binary) << c.text;
    }
    const Printed refused = Print({"--sum-counts", c.text.empty() ? c.path : file.string()});
    fs::remove(file);
    EXPECT_EQ(refused.run.status, 2);
    EXPECT_NE(refused.run.errors.find(c.says), std::string::npos) << refused.run.errors;
    EXPECT_EQ(std::count(refused.run.errors.begin(), refused.run.errors.end(), '\n'), 1) << refused.run.errors;
    EXPECT_EQ(refused.line, "");
}

// Two parts whose primes, added in 64 bits, would wrap around to a small sum.
const std::string Wrapping
    = "primes=18446744073709551615 values=18446744073709551615 expected=1.000000000 C=1.37281 part=1/2 "
      "range=1..8191 whole=1..20000 mark=k^2+1\n"
      "primes=18446744073709551615 values=18446744073709551615 expected=1.000000000 C=1.37281 part=2/2 "
      "range=8192..20000 whole=1..20000 mark=k^2+1\n";

INSTANTIATE_TEST_SUITE_P(CountK, SumRefuses,
    testing::ValuesIn(std::vector<SumRefusal>{
        {"CountsThatWouldWrapAround", Wrapping, "", "line 1 cannot be a count: values=18446744073709551615 is more "
                                                    "than the 8191 k of range=1..8191"},
        {"MorePrimesThanValues",
            "primes=9 values=8 expected=1.000000000 C=1.37281 part=1/1 range=1..10 mark=k^2+1\n", "",
            "line 1 cannot be a count: primes=9 is more than values=8"},
        {"NegativeRange", "primes=3 values=5 expected=1.000000000 C=1.37281 part=1/1 range=-5..100 mark=k^2+1\n", "",
            "range=-5..100 is no range of k"},
        {"RangeOfAll64BitNumbers",
            "primes=3 values=5 expected=1.000000000 C=1.37281 part=1/1 "
            "range=-9223372036854775808..9223372036854775807 mark=k^2+1\n",
            "", "is no range of k"},
        {"RangeOutsideItsWhole",
            "primes=3 values=5 expected=1.000000000 C=1.37281 part=1/1 range=1..100 whole=2..100 mark=k^2+1\n", "",
            "range=1..100 is not within whole=2..100"},
        {"JunkShownEscaped", "primes=1 \xFF\xC3\x1B[2J\xE2\x82 junk\n", "",
            "line 1 is not the line of a --count-k --part run: 'primes=1 \\xFF\\xC3\\x1B[2J\\xE2\\x82 junk'"},
        {"LineWithoutEnd", "", "/dev/zero", "/dev/zero line 1 is not the line of a --count-k --part run: '\\x00"},
        {"Folder", "", "/tmp", "'/tmp' is a folder"},
    }),
    [](const auto& info) { return info.param.name; });

// Parts of 1..2000000 and of 1..2000001 meet at the same borders but for the last
// end: mixed, they are refused, since each part line names its whole range. The sum
// of one run's parts names what it counted.
TEST(CountK, SumRefusesPartsOfDifferentRuns)
{
    const fs::path folder = fs::temp_directory_path() / ("varnik-runs-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const auto part = [&](const std::string& range, int i) {
        const fs::path file = folder / (range + "-" + std::to_string(i) + ".txt");
        std::ofstream(file) << Print({"--mark", "k^2+1", "--count-k", range, "--part", std::to_string(i) + "/2"}).line;
        return file.string();
    };
    const Printed mixed = Print({"--sum-counts", part("1..2000000", 1), part("1..2000001", 2)});
    EXPECT_EQ(mixed.run.status, 2);
    EXPECT_NE(mixed.run.errors.find("is a part of 1..2000001"), std::string::npos) << mixed.run.errors;
    EXPECT_NE(mixed.run.errors.find("parts of different ranges"), std::string::npos) << mixed.run.errors;
    const Printed summed = Print({"--sum-counts", part("1..2000000", 1), part("1..2000000", 2)});
    EXPECT_EQ(summed.run.status, 0) << summed.run.errors;
    EXPECT_EQ(summed.run.errors, "varnik-render: summed 2 parts of k^2+1 for k = 1..2000000\n");
    fs::remove_all(folder);
}

} // namespace
} // namespace varnik

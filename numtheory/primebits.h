// The compact prime table: one bit per odd number, for pictures far larger than
// the window's, where a byte per number would not fit in memory.
#pragma once

#include <cstdint>
#include <vector>

namespace varnik {

class TPrimeBits {
public:
    // Sieves the numbers up to maxNumber (at least 0, below 2^34) on threads
    // threads (at least 1); the table is the same for every count of threads.
    TPrimeBits(std::int64_t maxNumber, int threads);

    // Whether n (0 to maxNumber) is prime.
    bool operator[](std::int64_t n) const
    {
        if ((n & 1) == 0) {
            return n == 2;
        }
        const auto index = static_cast<std::uint64_t>(n >> 1); // odd number 2i + 1 is bit i
        return ((bits_[index >> 6] >> (index & 63)) & 1) != 0;
    }
    std::int64_t MaxNumber() const { return maxNumber_; }
    std::size_t Bytes() const { return bits_.size() * sizeof(std::uint64_t); }

private:
    std::int64_t maxNumber_;
    std::vector<std::uint64_t> bits_;
};

} // namespace varnik

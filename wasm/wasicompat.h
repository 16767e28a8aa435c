// What the core uses that the C++ library of the WebAssembly build (libc++ for
// WASI, without threads) lacks; included ahead of every source of that build only.
#pragma once

#ifdef __cplusplus
#include <cmath>

namespace std {

// A WebAssembly instance runs on one thread: locking has nothing to guard.
struct mutex {
    void lock() {}
    void unlock() {}
};
template <class Lockable>
struct lock_guard {
    explicit lock_guard(Lockable&) {}
    lock_guard(const lock_guard&) = delete;
    lock_guard& operator=(const lock_guard&) = delete;
};

// The exponential integral Ei(x) of C++17's special functions, which libc++
// does not provide.
double expint(double x);

} // namespace std
#endif

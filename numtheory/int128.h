// 128-bit integers, for products of 64-bit values that must not overflow.
#pragma once

namespace varnik {

// A GCC and Clang extension; __extension__ keeps -pedantic quiet about it.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

} // namespace varnik

// Whole-picture comparison for the tests, with the evidence written out on a mismatch.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bitmap.h"

namespace varnik::test {

// Equal sizes and equal pixels. On a mismatch writes NAME-actual.ppm,
// NAME-expected.ppm and NAME-diff.ppm (differing pixels red) into the test output
// folder and names them in the failure message.
::testing::AssertionResult SamePicture(const TBitmap& actual, const TBitmap& expected, const std::string& name);

// A fresh white bitmap of the given size, as the redraw makes it.
TBitmap WhiteBitmap(int width, int height);

} // namespace varnik::test

// tests/core/cell_text_test.cpp: a cell too wide for seven characters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/core.h"

namespace {

// From 9,999,999.5 on, "%7.0f" would need eight characters: the field holds
// 9999999, the largest value it can, and never the first seven digits.
TEST(CellText, ValuesBeyondSevenCharactersAreTheLargestThatFits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {9999999.0, "9999999"},  {9999999.49, "9999999"},
        {9999999.5, "9999999"},  {10000000.0, "9999999"},
        {12345678.0, "9999999"},  // was "1234567"
        {1e300, "9999999"},      {std::numeric_limits<double>::infinity(), "9999999"},
        {999999.6, "1000000"},
    };
    for (const auto& c : cases) {
        char out[8];
        memset(out, 'x', sizeof out);
        FormatCellText(out, c.value);
        EXPECT_STREQ(out, c.text) << c.value;
    }
}

}  // namespace

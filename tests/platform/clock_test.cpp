// Tests of the performance counter and the ctime text.
#include <gtest/gtest.h>
#include <time.h>

#include <cstring>

#include "platform/platform.h"
#include "tests/whole_match.h"

TEST(Clock, CountsNanosecondsMonotonically) {
    ASSERT_EQ(PlatformCounterFrequency(), 1000000000);
    int64_t before = PlatformCounter();
    timespec pause = {0, 3000000};  // 3 ms
    nanosleep(&pause, nullptr);
    int64_t after = PlatformCounter();
    // A tick of a microsecond or a millisecond would fall far short of this.
    EXPECT_GE(after - before, 3000000);
    EXPECT_LT(after - before, 3000000000LL);
}

TEST(Clock, CtimeHas24CharactersAndALineFeed) {
    char text[26];
    memset(text, 'x', sizeof text);
    PlatformCtime(text);
    EXPECT_EQ(text[25], '\0');
    EXPECT_EQ(strlen(text), 25u);
    EXPECT_TRUE(MatchesWhole(text, "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 123][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n"))
        << text;
}

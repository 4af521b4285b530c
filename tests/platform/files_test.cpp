// Tests of appending a buffer to a file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/platform.h"

class AppendFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mkdtemp(folder), nullptr);
        path = std::string(folder) + "/log.txt";
    }
    void TearDown() override {
        unlink(path.c_str());
        rmdir(folder);
    }
    std::string Contents() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    char folder[32] = "/tmp/zyntrel-append-XXXXXX";
    std::string path;
};

TEST_F(AppendFile, TwoAppendsLandOneAfterTheOther) {
    EXPECT_EQ(PlatformAppendFile(path.c_str(), "first\n", 6), 1);
    EXPECT_EQ(PlatformAppendFile(path.c_str(), "second\n", 7), 1);
    EXPECT_EQ(Contents(), "first\nsecond\n");
}

TEST_F(AppendFile, WritesALargeBufferWhole) {
    std::string big(3 << 20, 'z');
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i / 4096 % 26);
    EXPECT_EQ(PlatformAppendFile(path.c_str(), big.data(), big.size()), 1);
    EXPECT_EQ(Contents(), big);
}

TEST_F(AppendFile, EmptyBufferCreatesTheFile) {
    EXPECT_EQ(PlatformAppendFile(path.c_str(), "", 0), 1);
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
    EXPECT_EQ(Contents(), "");
}

TEST_F(AppendFile, FailuresReturnZero) {
    EXPECT_EQ(PlatformAppendFile("/dev/full", "x\n", 2), 0);
    std::string missing = std::string(folder) + "/no/such/folder/log.txt";
    EXPECT_EQ(PlatformAppendFile(missing.c_str(), "x\n", 2), 0);
    EXPECT_EQ(PlatformAppendFile(folder, "x\n", 2), 0);  // a directory
}

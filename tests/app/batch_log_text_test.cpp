// tests/app/batch_log_text_test.cpp: a log whose lines carry escape sequences, through table, show, compare and fleet.
//
// A terminal must be shown such text, never obey it: on stdout and stderr
// each control character is written as \xNN. The CSV keeps the bytes inside
// its quotes, and the log and Compare2.txt keep them as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/robustness/batch_process.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Retitles the window, clears the screen, moves the cursor, turns text red,
// rings the bell, returns the carriage; DEL; a tab, which is text.
const std::string hostileSystem = "Linux \x1b]0;pwned\x07\x1b[2J\x1b[H\x1b[31mred\r\x7f\tend";
const std::string hostileProcessor =
    "CPU \x1b[?1049h\x1b"
    "c\x0e\x1b[8m hidden";

std::string HostileLogText() {
    return "\n\n ###########################################################\n"
           "     Zyntrel Test  Version 3.00\x1b[5m Tue Apr  1 09:30:00 2003 \n \n"
           " By Kel Marrowdene via Orvin Pellam's code and now SSE, SSE2, 3DNow\n\n"
           "  " +
           hostileSystem +
           "\n"
           "  " +
           hostileProcessor +
           "\n"
           "  Memory 523744 KB, Free 1000 KB\x1b[0m\n"
           "  1 Passes Min 1 K Max 2 K Max Seconds 15\n\n"
           " Size  Single Precision FFTs using SSE\n    K  Millisecond each pass\n    1  0.214\n    2  0.452\n\n"
           " Size  Double Precision FFTs using SSE2\n    K  Millisecond each pass\n    1  0.301\n    2  0.655\n\n"
           "               End FFT Test Tue Apr  1 09:30:09 2003 \n";
}

// No byte that a terminal would obey: line ends and tabs only.
bool Obeyable(const std::string& text) {
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) return true;
    }
    return false;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HostileLog : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        std::ofstream(folder / "log.txt", std::ios::binary) << HostileLogText();
    }
    void TearDown() override {
        EXPECT_EQ(ReadWhole(folder / "log.txt"), HostileLogText()) << "the log keeps its bytes";
        ScratchFolderTest::TearDown();
    }
};

TEST_F(HostileLog, TableShowsTheTextsAndTheCsvKeepsTheirBytes) {
    Outcome table = RunBatch(folder.string(), "table log.txt --csv table.csv");
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_FALSE(Obeyable(table.out)) << table.out;
    EXPECT_FALSE(Obeyable(table.err)) << table.err;
    EXPECT_TRUE(Contains(table.out, "Linux \\x1b]0;pwned\\x07\\x1b[2J\\x1b[H\\x1b[31mred\\x0d\\x7f\tend")) << table.out;
    EXPECT_TRUE(Contains(table.out, "CPU \\x1b[?1049h\\x1bc\\x0e\\x1b[8m hidden")) << table.out;
    EXPECT_TRUE(Contains(table.out, "3.00\\x1b[5m")) << "the version token" << table.out;

    std::string csv = ReadWhole(folder / "table.csv");
    EXPECT_TRUE(Contains(csv, ",\"" + hostileSystem + "\",\"" + hostileProcessor + "\",")) << csv;
}

TEST_F(HostileLog, ShowAndCompareShowNothingATerminalWouldObey) {
    for (const char* arguments : {"show log.txt --png shown.png", "show log.txt --entry 2",
                                  "compare log.txt log.txt --report", "compare log.txt log.txt:1"}) {
        Outcome outcome = RunBatch(folder.string(), arguments);
        EXPECT_FALSE(Obeyable(outcome.out)) << arguments << "\n" << outcome.out;
        EXPECT_FALSE(Obeyable(outcome.err)) << arguments << "\n" << outcome.err;
    }
    // The report is a file: it keeps the log's bytes.
    std::string report = ReadWhole(folder / "Compare2.txt");
    EXPECT_TRUE(Contains(report, " A  " + hostileSystem + "\n")) << report;
    EXPECT_TRUE(Contains(report, " B  " + hostileProcessor + "\n\n")) << report;
}

TEST_F(HostileLog, FleetShowsTheTextsAndItsJsonEscapesThem) {
    // Three machines of one processor: a group a median can judge (one log named thrice is read once).
    for (const char* copy : {"log2.txt", "log3.txt"})
        std::ofstream(folder / copy, std::ios::binary) << HostileLogText();
    Outcome fleet = RunBatch(folder.string(), "fleet log.txt log2.txt log3.txt --json fleet.json");
    ASSERT_EQ(fleet.status, 0) << fleet.err;
    EXPECT_FALSE(Obeyable(fleet.out)) << fleet.out;
    EXPECT_FALSE(Obeyable(fleet.err)) << fleet.err;
    // The group: the processor line, which has no form the report reads, and the version token.
    EXPECT_TRUE(
        Contains(fleet.out, "group 1: 3 entries, CPU \\x1b[?1049h\\x1bc\\x0e\\x1b[8m hidden, version 3.00\\x1b[5m\n"))
        << fleet.out;
    std::string json = ReadWhole(folder / "fleet.json");
    EXPECT_FALSE(Obeyable(json)) << json;
    EXPECT_TRUE(Contains(json, "CPU \\u001b[?1049h\\u001bc\\u000e\\u001b[8m hidden")) << json;
}

}  // namespace

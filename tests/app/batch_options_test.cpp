// tests/app/batch_options_test.cpp: the command line of zyntrel-batch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include "app/batch/batch.h"

namespace {

// Puts the program name in front, since ParseBatchOptions takes the whole argument list with the
// program at index 0. The exitNow flag is dropped, so a test sees the result, the options and the
// reason and nothing else.
bool Parse(QStringList arguments, BatchOptions* options, QString* reason) {
    bool exitNow = false;
    arguments.prepend("zyntrel-batch");
    return ParseBatchOptions(arguments, options, reason, &exitNow);
}

// Only the command is given, so each value checked comes from BatchOptions itself or from the
// parser's defaults. Changing a default means changing it here too.
TEST(BatchOptions, DefaultsAreTheDefaultRun) {
    BatchOptions options;
    QString reason;
    ASSERT_TRUE(Parse({"run"}, &options, &reason)) << qPrintable(reason);
    EXPECT_EQ(options.passes, 5);
    EXPECT_EQ(options.minK, 1);
    EXPECT_EQ(options.maxK, 1024);
    EXPECT_EQ(options.seconds, 15);
    EXPECT_EQ(options.logFile, "Zyntrel.txt");
    EXPECT_EQ(options.longAnswer, LongAnswer::ask);
    EXPECT_TRUE(options.jsonFile.isEmpty());
}

TEST(BatchOptions, EveryOptionIsTaken) {
    BatchOptions options;
    QString reason;
    ASSERT_TRUE(Parse({"run", "--passes", "12", "--min", "4", "--max", "64", "--seconds", "3", "--log", "x.txt",
                       "--skip-long", "--json", "r.json"},
                      &options, &reason))
        << qPrintable(reason);
    EXPECT_EQ(options.passes, 12);
    EXPECT_EQ(options.minK, 4);
    EXPECT_EQ(options.maxK, 64);
    EXPECT_EQ(options.seconds, 3);
    EXPECT_EQ(options.logFile, "x.txt");
    // The long-run answer has three states: ask when neither option is given, cancel for
    // --skip-long and ok for --yes. The two options together are refused, as the usage cases
    // check.
    EXPECT_EQ(options.longAnswer, LongAnswer::cancel);
    EXPECT_EQ(options.jsonFile, "r.json");
    EXPECT_EQ(options.edition, 3);
    // With no --cpu given the field holds -1, which means no processor was chosen. That value
    // cannot be typed: "--cpu -1" is among the usage errors.
    EXPECT_EQ(options.cpu, -1);
    EXPECT_FALSE(options.mflops);
    // A fresh object for each parse, so that a value left by the parse before cannot satisfy the
    // checks that follow.
    options = BatchOptions{};
    // Mixes the "--name=value" and "--name value" forms. A minimum of 1024 meets the default
    // maximum of 1024, so this also shows that equal limits are accepted and give a run of one
    // size.
    ASSERT_TRUE(Parse({"run", "--yes", "--passes=1", "--min=1024", "--edition", "2"}, &options, &reason))
        << qPrintable(reason);
    EXPECT_EQ(options.edition, 2);
    EXPECT_EQ(options.longAnswer, LongAnswer::ok);
    EXPECT_EQ(options.minK, 1024);

    // --cpu takes a processor this program may run on.
    char processors[256];
    // Asks the platform for the list instead of assuming processor 0, because a container or an
    // affinity mask may leave that one out and --cpu would then be refused.
    PlatformAvailableProcessors(processors, sizeof processors);
    QString available = processors;
    ASSERT_FALSE(available.isEmpty());
    // Takes the text before the first dash or comma as a number: "2-5,8" gives 2, and a plain "0"
    // gives 0.
    int first = available.section(QRegularExpression("[-,]"), 0, 0).toInt();
    options = BatchOptions{};
    ASSERT_TRUE(Parse({"run", "--cpu", QString::number(first), "--mflops"}, &options, &reason)) << qPrintable(reason);
    EXPECT_EQ(options.cpu, first);
    EXPECT_TRUE(options.mflops);
    // probe: the processor probed and its JSON document.
    options = BatchOptions{};
    ASSERT_TRUE(Parse({"probe", "--cpu", QString::number(first), "--json", "-", "--plot", "p.png"}, &options, &reason))
        << qPrintable(reason);
    EXPECT_EQ(options.plotFile, "p.png");
    EXPECT_EQ(options.command, "probe");
    EXPECT_EQ(options.cpu, first);
    // The "-" given to --json stands for standard output, and that is what makes this true; the
    // plot goes to a named file.
    EXPECT_TRUE(OutputsToStandardOutput(options));
}

TEST(BatchOptions, ShowAndCompareTakeTheirLogEntries) {
    BatchOptions options;
    QString reason;
    ASSERT_TRUE(Parse({"show", "runs.txt", "--entry", "3", "--bmp", "g.bmp"}, &options, &reason)) << qPrintable(reason);
    EXPECT_EQ(options.command, "show");
    EXPECT_EQ(options.logA.file, "runs.txt");
    EXPECT_EQ(options.logA.entry, 3);
    EXPECT_EQ(options.bmpFile, "g.bmp");

    options = BatchOptions{};
    ASSERT_TRUE(Parse({"show", "runs.txt", "--mflops"}, &options, &reason)) << qPrintable(reason);
    EXPECT_EQ(options.logA.entry, 0) << "the first entry that loads";
    EXPECT_TRUE(options.mflops);

    options = BatchOptions{};
    ASSERT_TRUE(Parse({"compare", "a.txt", "dir/b:c.txt:12", "--report"}, &options, &reason)) << qPrintable(reason);
    EXPECT_EQ(options.logA.file, "a.txt");
    EXPECT_EQ(options.logA.entry, 0) << "a bare LOG: the first entry that loads";
    EXPECT_EQ(options.logB.file, "dir/b:c.txt") << "only a trailing :N numbers the entry";
    EXPECT_EQ(options.logB.entry, 12);
    EXPECT_TRUE(options.report);
}

// One bad command line and a piece of text its reason must contain. Only a part is compared, so
// the wording around it may change without breaking the case.
struct UsageCase {
    QStringList arguments;
    const char* reasonPart;
};

TEST(BatchOptions, UsageErrorsGiveAReason) {
    // Numeric options are tried just outside their range where there is one: 0 and 13 around the 1
    // to 12 passes, and 2048 as the next doubling after 1024. In "--min 64 --max 16" each value is
    // valid alone, so only the check of the pair can refuse it.
    const UsageCase cases[] = {
        {{}, "no command"},
        {{"walk"}, "unknown command"},
        {{"run", "extra"}, "run takes no file"},
        {{"show"}, "show takes 1 log file"},
        {{"compare", "a.txt"}, "compare takes 2 log files"},
        {{"compare", "a.txt:0", "b.txt"}, "numbered from 1"},
        {{"show", "a.txt", "--entry", "0"}, "--entry 0"},
        {{"show", "a.txt", "--passes", "3"}, "--passes does not apply to show"},
        {{"run", "--report"}, "--report does not apply to run"},
        {{"run", "--passes", "0"}, "--passes 0"},
        {{"run", "--passes", "13"}, "--passes 13"},
        {{"run", "--passes", "five"}, "--passes five"},
        {{"run", "--min", "3"}, "--min 3"},
        {{"run", "--max", "2048"}, "--max 2048"},
        {{"run", "--max", "0"}, "--max 0"},
        {{"run", "--min", "64", "--max", "16"}, "above"},
        {{"run", "--seconds", "0"}, "--seconds 0"},
        {{"run", "--seconds", "-4"}, "--seconds -4"},
        {{"run", "--seconds", "2.5"}, "--seconds 2.5"},
        {{"run", "--seconds", "x"}, "--seconds x"},
        {{"run", "--yes", "--skip-long"}, "exclude"},
        {{"run", "--colour"}, "colour"},
        {{"run", "--passes"}, "passes"},
        {{"run", "--edition", "4"}, "--edition 4"},
        {{"run", "--cpu", "-1"}, "--cpu -1: not a processor number"},
        {{"run", "--cpu", "one"}, "--cpu one: not a processor number"},
        {{"run", "--cpu", "100000"}, "processor 100000 is not available (available: "},
        {{"show", "a.txt", "--cpu", "0"}, "--cpu does not apply to show"},
        {{"compare", "a.txt", "b.txt", "--mflops"}, "--mflops does not apply to compare"},
        {{"probe", "a.txt"}, "probe takes no file"},
        {{"probe", "--passes", "3"}, "--passes does not apply to probe"},
        {{"probe", "--png", "a.png"}, "--png does not apply to probe"},
        {{"probe", "--cpu", "100000"}, "processor 100000 is not available (available: "},
    };
    for (const UsageCase& c : cases) {
        // Declared inside the loop, so a reason left by an earlier case cannot pass for this one.
        BatchOptions options;
        QString reason;
        EXPECT_FALSE(Parse(c.arguments, &options, &reason)) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(reason.contains(c.reasonPart)) << qPrintable(c.arguments.join(' ')) << " -> " << qPrintable(reason);
        // The program prints the reason followed by one line of advice, and its process test
        // counts exactly two lines on stderr, so a line break here would break that output.
        EXPECT_FALSE(reason.contains('\n')) << "the reason is one line";
    }
}

}  // namespace

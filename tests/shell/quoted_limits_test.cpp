// tests/shell/quoted_limits_test.cpp: the texts that quote a limit word for word (the dialogs, the manual pages,
// the completion) and the dialog's lists, against the constants of the rooms that own the limits.
//
// The batch program's help and checks are built from the constants; these
// texts are written out, so a changed limit must fail here until each is
// brought along.
#include <cstdio>
#include <string>
#include <vector>

#include "app/batch/batch.h"
#include "tests/shell/dialog_driver.h"
#include "tests/shell/shell_fixture.h"

namespace {

// A result longer than 199 characters is cut off without a sign, so longer phrases need a larger
// buffer. Arguments go straight to snprintf: strings must be passed as c_str(), and a percent sign
// in the text is written as %%.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[200];
    snprintf(text, sizeof text, format, args...);
    return text;
}

std::vector<std::string> TextsOf(const DialogTemplate* dialog) {
    std::vector<std::string> texts;
    // Every control needs a text, if only an empty one, because a string cannot be built from a
    // null pointer.
    for (int32_t k = 0; k < dialog->controlCount; k++) texts.push_back(dialog->controls[k].text);
    return texts;
}

// Compares whole texts, not parts of them, so an expected line must equal the full text of one
// control.
bool Holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// "1 2 4 ... 1024" or "1 2 3 ... 12": the words from `first`, each `next` of the one before, to `last`.
template <class Next>
std::string Words(int first, int last, Next next) {
    std::string words = std::to_string(first);
    // next must return a larger number each time, or the loop does not end. From 1 to 4 with
    // doubling it gives "1 2 4": the next value, 8, is above last. The first number is written
    // whatever last is.
    for (int v = next(first); v <= last; v = next(v)) words += " " + std::to_string(v);
    return words;
}

TEST(QuotedLimits, DialogTextsQuoteThePassRangeTheDefaultsAndTheLadder) {
    EXPECT_TRUE(Holds(TextsOf(&parametersTemplate), Format("Minimum %d, Maximum %d", fewestPasses, mostPasses)));
    // Each string is the text of one control, broken where the dialog breaks its lines. Rewrapping
    // the help therefore means changing these strings too.
    const std::string help[] = {
        Format("Text output goes to the file %s. The program reads it", startLogFileName),
        Format("FFTs of %dK to %dK points are calculated in single and in", SizeKOf(0), SizeKOf(largestSizeIndex)),
        Format("double precision, each up to %d times (default %d). Running", mostPasses, startPasses),
    };
    for (int32_t edition : {3, 2}) {
        // Set before HelpTemplate is called, so that the help of both editions is looked at.
        programEdition = edition;
        for (const std::string& text : help)
            EXPECT_TRUE(Holds(TextsOf(HelpTemplate()), text)) << edition << ": " << text;
    }
    // The edition is a global and outlives this test, so it is put back. The checks in the loop
    // are EXPECTs, which do not leave the test early and skip this line.
    programEdition = 3;
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the test that needs the window has a
// suite name of its own.
class QuotedLimitsDialog : public ShellTest {};

// Reads the lists from the open dialog and compares each entry with SizeKOf, so the ladder shown
// and the ladder calculated cannot drift apart.
TEST_F(QuotedLimitsDialog, SizeListsHoldTheLadder) {
    OnDialog([](PlatformDialog* d) {
        for (int32_t list : {controlSmallestList, controlLargestList}) {
            QComboBox* sizes = ListOf(d, list);
            ASSERT_EQ(sizes->count(), sizeCountMax);
            for (int32_t i = 0; i < sizeCountMax; i++)
                EXPECT_EQ(sizes->itemText(i).toStdString(), Format("%4d", SizeKOf(i))) << "item " << i;
        }
        Press(d, idCancel);
    });
    Click(commandVariablesButton);
    ASSERT_TRUE(RunUntilIdle());
}

// Phrases of the manual pages' sources (and of the completion), as the
// constants make them.
struct Quote {
    const char* file;  // under packaging/
    // Must appear in the file character for character, line breaks and markup included.
    std::string text;
};

// Builds each phrase from the constants and searches the file for it. A changed constant changes
// the phrase, and the file that still has the old number is then named in the failure.
TEST(QuotedLimits, ManualPagesAndCompletionQuoteTheConstants) {
    const std::string ladder = Format("%dK to %dK points", SizeKOf(0), SizeKOf(largestSizeIndex));
    // The \n is the line break in the manual source; moving that break makes the search fail even
    // if the wording is unchanged.
    const std::string desktopSettings =
        Format("(%d to %d, %d by default), the time limit of one pass in\nseconds (%d by default)", fewestPasses,
               mostPasses, startPasses, startMaxSeconds);
    // Only the first three sizes and the last are written out, the rest being dots, so the steps
    // between them are not checked by this phrase.
    const std::string sizes =
        Format("%d, %d, %d ... %d", SizeKOf(0), SizeKOf(1), SizeKOf(2), SizeKOf(largestSizeIndex));
    // Shares held as fractions go through PercentOf, while the slower ratio is written as 1 plus
    // its minimum. The completion entries include the blanks after the option and the closing
    // quote, so an extra value at the end of a list fails as well.
    const Quote quotes[] = {
        {"man/zyntrel3.1", ladder},
        {"man/zyntrel3.1", desktopSettings},
        {"man/zyntrel2.1", ladder},
        {"man/zyntrel2.1", desktopSettings},
        {"man/zyntrel-batch.1", ladder},
        {"man/zyntrel-batch.1",
         Format("Timed passes of each size, %d to %d (default %d).", fewestPasses, mostPasses, defaultPasses)},
        {"man/zyntrel-batch.1", Format("Smallest size in K: %s (default %d).", sizes.c_str(), defaultMinK)},
        {"man/zyntrel-batch.1", Format("Largest size in K: %s (default %d).", sizes.c_str(), defaultMaxK)},
        {"man/zyntrel-batch.1", Format("whole seconds, above 0 (default %d).", defaultSeconds)},
        {"man/zyntrel-batch.1", Format("(default\n.IR %s ).", defaultLogFile)},
        {"man/zyntrel-batch.1", Format("the MFLOPS fall by %d%% or more", PercentOf(dropFallMinimum))},
        {"man/zyntrel-batch.1", Format("the hypervisor took more than %d%%", PercentOf(disturbedStealShare))},
        {"man/zyntrel-batch.1", Format("or %d%% of its sizes or more had passes that spread %d%% or more beyond",
                                       PercentOf(disturbedSpreadShare), PercentOf(disturbedSpread))},
        {"man/zyntrel-batch.1", Format("every entry up to %d%% above it.", PercentOf(fleetMhzTolerance))},
        {"man/zyntrel-batch.1", Format("only where %d or more of its entries", fleetGroupMinimum)},
        {"man/zyntrel-batch.1", Format("its ratio is %.2f or more", 1.0 + fleetSlowerMinimum)},
        {"man/zyntrel-batch.1", Format("it is an outlier at %d sizes or more", fleetSlowerSizesMinimum)},
        {"man/zyntrel-batch.1", Format("each group with %d entries or more", fleetGroupMinimum)},
        {"man/zyntrel-batch.1", Format("A group slower at %d sizes or more", fleetSlowerSizesMinimum)},
        {"bash-completion/zyntrel-batch",
         "\"--passes     " + Words(fewestPasses, mostPasses, [](int v) { return v + 1; }) + "\""},
        {"bash-completion/zyntrel-batch",
         "\"--min        " + Words(SizeKOf(0), SizeKOf(largestSizeIndex), [](int v) { return 2 * v; }) + "\""},
        {"bash-completion/zyntrel-batch",
         "\"--max        " + Words(SizeKOf(0), SizeKOf(largestSizeIndex), [](int v) { return 2 * v; }) + "\""},
    };
    for (const Quote& quote : quotes) {
        const std::string text = ReadText(fs::path(ZYNTREL_PACKAGING) / quote.file);
        // Stops at a file that is missing or empty, which would otherwise be reported as a wrong
        // quote.
        ASSERT_FALSE(text.empty()) << quote.file;
        // An EXPECT, so one run lists every outdated phrase and not just the first.
        EXPECT_NE(text.find(quote.text), std::string::npos) << quote.file << " does not say: " << quote.text;
    }
}

}  // namespace

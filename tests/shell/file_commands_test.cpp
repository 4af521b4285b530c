// tests/shell/file_commands_test.cpp: Load, Compare, Save image and Save comparison, with the choosers' answers scripted.
#include <QImage>

#include <cstring>

#include "tests/shell/shell_fixture.h"

namespace {

class FileCommands : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        fs::create_directories(startDirectory / "logs");
    }
    // A fixture log copied into the scratch folder "logs".
    std::string Log(const char* fixture, const char* name) {
        fs::path to = startDirectory / "logs" / name;
        fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / fixture, to, fs::copy_options::overwrite_existing);
        return to.string();
    }
    // An absolute path of exactly `length` characters in the start directory.
    std::string PathOfLength(size_t length, const char* extension) {
        std::string path = (startDirectory / "").string();
        path += std::string(length - path.size() - strlen(extension), 'p') + extension;
        return path;
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const DesktopMessageBox& box : DesktopMessageBoxes()) texts.push_back(box.text);
        return texts;
    }
    void Do(int32_t command) {
        Click(command);
        ASSERT_TRUE(RunUntilIdle());
    }
};

TEST_F(FileCommands, LoadShowsTheChosenEntryAndReturnsToTheStartDirectory) {
    runState.compareMode = 1;
    DesktopScriptChoices({Log("reader_one.txt", "one.txt")});
    DesktopScriptAnswers({idNo});  // "Search for another graph?"
    Do(commandLoad);
    ASSERT_EQ(DesktopChooserRequests().size(), 1u);
    const DesktopChooserRequest& asked = DesktopChooserRequests()[0];
    EXPECT_EQ(asked.mode, chooseOpen);
    EXPECT_EQ(asked.filterDescription, "File (*.txt)");
    EXPECT_EQ(asked.filterPattern, "*.txt");
    EXPECT_EQ(asked.startFolder, startDirectory.string());
    EXPECT_EQ(asked.offeredName, "");
    EXPECT_STREQ(fileChoice.chosenName, "one.txt");
    EXPECT_EQ(runState.loadedFromLog, 1);
    EXPECT_EQ(runState.compareMode, 0);
    EXPECT_EQ(runSettings.passes, 3);
    EXPECT_EQ(runSettings.maxSizeIndex, 2);
    EXPECT_DOUBLE_EQ(resultsTable.sp[0][0], 0.250);
    EXPECT_EQ(fs::current_path(), startDirectory);
}

TEST_F(FileCommands, CancelledLoadChangesNothing) {
    runState.compareMode = 1;
    DesktopScriptChoices({std::nullopt});
    Do(commandLoad);
    EXPECT_EQ(runState.compareMode, 0);  // cleared before the choice
    EXPECT_EQ(runState.loadedFromLog, 0);
    EXPECT_EQ(runSettings.passes, 5);
    EXPECT_TRUE(DesktopMessageBoxes().empty());
}

TEST_F(FileCommands, CompareFormsTheRatiosAndSavesTheReport) {
    DesktopScriptChoices({Log("reader_one.txt", "a.txt"), Log("reader_one.txt", "b.txt")});
    DesktopScriptAnswers({idNo, idNo});
    Do(commandCompare);
    EXPECT_EQ(runState.compareMode, 1);
    EXPECT_DOUBLE_EQ(resultsTable.sp[0][0], 1.0);  // an entry against itself
    EXPECT_EQ(fs::current_path(), startDirectory);
    Do(commandSaveComparison);
    EXPECT_EQ(CountOf(ReadText(startDirectory / "Compare2.txt"), " 1.00  "), 6);  // 1K to 4K, both precisions

    // A cancelled Load ends comparison mode: saving now only warns.
    DesktopScriptChoices({std::nullopt});
    Do(commandLoad);
    DesktopResetMessageBoxes();
    DesktopScriptAnswers({idOk});
    Do(commandSaveComparison);
    ASSERT_EQ(DesktopMessageBoxes().size(), 1u);
    EXPECT_EQ(DesktopMessageBoxes()[0].caption, "Not in compare mode");
    EXPECT_EQ(DesktopMessageBoxes()[0].style, mbOk | mbIconWarning);
    EXPECT_EQ(DesktopMessageBoxes()[0].owned, 0);
}

TEST_F(FileCommands, CompareWithTheFirstChoiceCancelledStillOffersTheSecond) {
    DesktopScriptChoices({std::nullopt, Log("reader_one.txt", "b.txt")});
    DesktopScriptAnswers({idNo});
    Do(commandCompare);
    EXPECT_EQ(DesktopChooserRequests().size(), 2u);
    EXPECT_EQ(runState.compareMode, 1);
    EXPECT_EQ(resultsTable.sp[0][0], 0.0);  // set A stayed cleared: no ratio
}

TEST_F(FileCommands, CompareWithTheSecondChoiceCancelledShowsSetA) {
    DesktopScriptChoices({Log("reader_one.txt", "a.txt"), std::nullopt});
    DesktopScriptAnswers({idNo, idOk});
    Do(commandCompare);
    EXPECT_EQ(runState.compareMode, 0);
    EXPECT_DOUBLE_EQ(resultsTable.sp[0][0], 0.250);
    EXPECT_EQ(fs::current_path(), startDirectory);
    Do(commandSaveComparison);
    EXPECT_EQ(BoxTexts().back(), "Select results to compare via menu");
    EXPECT_FALSE(fs::exists(startDirectory / "Compare2.txt"));
}

// The colour table index of a colour in the saved image.
int PaletteIndex(QRgb colour) {
    switch (colour & 0xFFFFFF) {
        case 0xFF0000: return 12;
        case 0x0000FF: return 9;
        case 0xFFFFFF: return 15;
        default: return 0;
    }
}

TEST_F(FileCommands, SaveImageIsTheWindowAsShownButtonsIncluded) {
    SetRange(0, 1, 2);
    Do(commandRunButton);  // bars to see
    std::string shot = (startDirectory / "shot.bmp").string();
    DesktopScriptChoices({shot});
    Do(commandSaveImage);
    ASSERT_EQ(DesktopChooserRequests().size(), 1u);
    EXPECT_EQ(DesktopChooserRequests()[0].mode, chooseSave);
    EXPECT_EQ(DesktopChooserRequests()[0].filterDescription, "File (*.bmp)");
    EXPECT_EQ(DesktopChooserRequests()[0].filterPattern, "*.bmp");
    EXPECT_EQ(DesktopChooserRequests()[0].offeredName, "Zyntrel.bmp");
    EXPECT_EQ(DesktopChooserRequests()[0].startFolder, startDirectory.string());
    EXPECT_STREQ(runSettings.imageFileName, "Zyntrel.bmp");  // offered again next time

    // The file's pixels are the client area rendered now, in the file's four colours.
    std::string file = ReadText(shot);
    QImage shown = DesktopClientArea()->grab().toImage();
    const int32_t width = 632, height = 434;
    ASSERT_EQ(shown.width(), width);
    ASSERT_EQ(shown.height(), height);
    ASSERT_EQ(file.size(), 118u + 316u * height);
    int differing = 0, buttonPixels = 0;
    for (int32_t r = 0; r < height; r++)
        for (int32_t x = 0; x < width; x++) {
            uint8_t byte = static_cast<uint8_t>(file[118 + r * 316 + x / 2]);
            int index = x % 2 ? byte & 15 : byte >> 4;
            int32_t y = height - 1 - r;
            differing += index != PaletteIndex(shown.pixel(x, y));
            buttonPixels += x >= 380 && x < 620 && y >= 365 && y < 387 && index != 15;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(buttonPixels, 240 * 22 / 10);  // the buttons' faces and texts, not the white strip

    // A second save offers the default name again.
    DesktopScriptChoices({std::nullopt});
    Do(commandSaveImage);
    ASSERT_EQ(DesktopChooserRequests().size(), 2u);
    EXPECT_EQ(DesktopChooserRequests()[1].offeredName, "Zyntrel.bmp");
    EXPECT_FALSE(fs::exists(startDirectory / "Zyntrel.bmp"));  // cancelled: nothing saved
}

// A chosen path up to its buffer's size less one is taken; a longer one is
// refused with a message, and nothing is opened or saved.
struct LengthCase {
    const char* name;
    int32_t command;
    size_t length;
    const char* boxText;  // the one message box then shown
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class ChosenPathLength : public FileCommands, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(ChosenPathLength, FitsItsBufferOrIsRefused) {
    const LengthCase& c = GetParam();
    std::string path = PathOfLength(c.length, c.command == commandLoad ? ".txt" : ".bmp");
    DesktopScriptChoices({path});
    DesktopScriptAnswers({idOk});
    Do(c.command);
    std::vector<std::string> expected;
    if (c.boxText) expected.push_back(c.boxText);
    EXPECT_EQ(BoxTexts(), expected);
    EXPECT_EQ(fs::exists(path), c.command == commandSaveImage && !c.boxText);
    EXPECT_STREQ(runSettings.imageFileName, "Zyntrel.bmp");
    EXPECT_EQ(fs::current_path(), startDirectory);
    EXPECT_EQ(runState.loadedFromLog, 0);
}

const char kTooLongOpen[] = "The path chosen is too long: at most 259 characters fit";
const char kTooLongSave[] = "The path chosen is too long: at most 255 characters fit";

INSTANTIATE_TEST_SUITE_P(Paths, ChosenPathLength,
                         ::testing::Values(
                             // The log reader is asked for the file, which does not exist.
                             LengthCase{"Open259", commandLoad, 259, "Cannot open graph log file"},
                             LengthCase{"Open260", commandLoad, 260, kTooLongOpen},
                             LengthCase{"Save255", commandSaveImage, 255, nullptr},  // saved
                             LengthCase{"Save256", commandSaveImage, 256, kTooLongSave}),
                         CaseName());

}  // namespace

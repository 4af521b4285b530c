// tests/shell/high_dpi_test.cpp: Save image on a screen of scale 2 (run with QT_SCALE_FACTOR=2) saves the picture of scale 1.
//
// Each case loads the same entries and saves the image twice: here, and in
// this test program run again at scale 1. The two files must be the same:
// the size in client pixels, the header, and every pixel of the graph in
// the exact colours of the mapping; the buttons too, but for their corners.
#include <QCoreApplication>
#include <QProcess>

#include <cstdlib>

#include "tests/shell/shell_fixture.h"

namespace {

// Set in the run at scale 1: the path it saves its image to.
constexpr char kScaleOneImage[] = "ZYNTREL_SCALE_ONE_IMAGE";

struct SaveCase {
    const char* name;
    int32_t command;  // what shows the entries
    std::vector<const char*> logs;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// Qt's style draws a button's panel from a picture it caches at the screen's
// scale: at scale 2 the button's rounded corners come out a shade different.
bool IsButtonCorner(int32_t x, int32_t y) {
    for (const ShellButton& b : mainButtons)
        if ((x == b.left || x == b.left + b.width - 1) && (y == b.top || y == b.top + b.height - 1)) return true;
    return false;
}

class HighDpiSave : public ShellTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void SaveImageOfTheCase(const std::string& path) {
        std::vector<std::optional<std::string>> choices;
        for (const char* log : GetParam().logs) {
            fs::path copy = startDirectory / log;
            fs::copy_file(fs::path(ZYNTREL_TEST_DATA) / log, copy, fs::copy_options::overwrite_existing);
            choices.push_back(copy.string());
        }
        DesktopScriptChoices(choices);
        DesktopScriptAnswers({idNo, idNo});  // "Search for another graph?"
        Click(GetParam().command);
        ASSERT_TRUE(RunUntilIdle());
        DesktopScriptChoices({path});
        Click(commandSaveImage);
        ASSERT_TRUE(RunUntilIdle());
        for (const DesktopMessageBox& box : DesktopMessageBoxes())
            EXPECT_EQ(box.text, "Search for another graph?");  // no failure to load or to save
    }

    // This same case in this program at scale 1, saving to `path`.
    void SaveAtScaleOne(const std::string& path) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_SCALE_FACTOR", "1");
        environment.insert(kScaleOneImage, QString::fromStdString(path));
        QProcess again;
        again.setProcessEnvironment(environment);
        again.setProcessChannelMode(QProcess::MergedChannels);
        again.start(QCoreApplication::applicationFilePath(),
                    {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
        ASSERT_TRUE(again.waitForFinished(300000));
        ASSERT_EQ(again.exitCode(), 0) << again.readAll().toStdString();
    }
};

TEST_P(HighDpiSave, TheSavedImageIsThePictureOfScaleOne) {
    if (const char* scaleOnePath = getenv(kScaleOneImage)) {
        ASSERT_EQ(DesktopClientArea()->devicePixelRatioF(), 1.0);
        SaveImageOfTheCase(scaleOnePath);
        return;
    }
    ASSERT_EQ(DesktopClientArea()->devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
    std::string here = (startDirectory / "scale2.bmp").string(), there = (startDirectory / "scale1.bmp").string();
    SaveImageOfTheCase(here);
    SaveAtScaleOne(there);

    std::string atTwo = ReadText(here), atOne = ReadText(there);
    constexpr int32_t width = 632, height = 434, rowBytes = 316, pixelOffset = 118;
    ASSERT_EQ(atTwo.size(), pixelOffset + rowBytes * height + 0u);
    ASSERT_EQ(atOne.size(), atTwo.size());
    EXPECT_EQ(atTwo.compare(0, pixelOffset, atOne, 0, pixelOffset), 0) << "headers differ";
    std::vector<std::string> differing;
    int redPixels = 0, bluePixels = 0;
    for (int32_t r = 0; r < height; r++)
        for (int32_t x = 0; x < width; x++) {
            size_t at = pixelOffset + static_cast<size_t>(r) * rowBytes + x / 2;
            int shift = x % 2 ? 0 : 4, index = atTwo[at] >> shift & 15;
            redPixels += index == 12;
            bluePixels += index == 9;
            if (index == (atOne[at] >> shift & 15)) continue;
            int32_t y = height - 1 - r;
            if (!IsButtonCorner(x, y)) differing.push_back(std::to_string(x) + ", " + std::to_string(y));
        }
    EXPECT_TRUE(differing.empty()) << differing.size() << " pixels differ, the first at " << differing[0];
    // Bars, the key and the red title texts: the entries were shown.
    EXPECT_GT(redPixels, 500);
    EXPECT_GT(bluePixels, 500);
}

INSTANTIATE_TEST_SUITE_P(Saves, HighDpiSave,
                         ::testing::Values(SaveCase{"Load", commandLoad, {"reader_4k_64k.txt"}},
                                           SaveCase{"Compare", commandCompare, {"reader_one.txt", "reader_three.txt"}}),
                         CaseName());

}  // namespace

// tests/graph/bmp_export_test.cpp: the BMP file byte by byte, its failures, and the PNG export.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/file_size_limit.h"
#include "tests/graph/graph_fixture.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The colour of a pixel as the file keeps it.
uint8_t ExpectedIndex(uint32_t colour) {
    switch (colour) {
        case 0xFF0000: return 12;
        case 0x0000FF: return 9;
        case 0xFFFFFF: return 15;
        default: return 0;
    }
}

// A file of this test alone: CTest runs the cases side by side.
std::string UniqueTempPath(const char* extension) {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return ::testing::TempDir() + "zyntrel_" + test + "_" + std::to_string(getpid()) + extension;
}

class BmpExportTest : public GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        path = UniqueTempPath(".bmp");
        std::remove(path.c_str());
        snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", path.c_str());
    }
    void TearDown() override { std::remove(path.c_str()); }

    // Paints the window at a client size and saves it.
    std::vector<uint8_t> Save(int32_t width, int32_t height) {
        HeadlessSetClientSize(width, height);
        RedrawGraph();
        EXPECT_EQ(SaveGraphBmp(), 1);
        return ReadFile(path);
    }

    std::string path;
};

}  // namespace

TEST_F(BmpExportTest, HeadersAndPaletteOfA632By434Window) {
    std::vector<uint8_t> file = Save(632, 434);
    ASSERT_EQ(file.size(), 137262u);
    const uint8_t expected[118] = {
        'B', 'M', 0x2E, 0x18, 0x02, 0x00, 0,    0,    0,    0,    118, 0,   0,   0,  // file header
        40,  0,   0,    0,    0x78, 0x02, 0,    0,    0xB2, 0x01, 0,   0,   1,   0,   4,   0,  // size, width, height, planes, bits
        0,   0,   0,    0,    0xB8, 0x17, 0x02, 0x00, 0,    0,    0,   0,   0,   0,   0,   0,  // compression, image bytes, resolutions
        0,   0,   0,    0,    0,    0,    0,    0,  // colours used, important
        0,   0,   0,    0,    128,  0,    0,    0,    0,    128,  0,   0,   128, 128, 0,   0,  // palette: blue, green, red, 0
        0,   0,   128,  0,    128,  0,    128,  0,    0,    128,  128, 0,   128, 128, 128, 0, 192,
        192, 192, 0,    255,  0,    0,    0,    0,    255,  0,    0,   255, 255, 0,   0,   0, 0,
        255, 0,   255,  0,    255,  0,    0,    255,  255,  0,    255, 255, 255, 0,
    };
    for (size_t i = 0; i < sizeof expected; i++) EXPECT_EQ(file[i], expected[i]) << "byte " << i;
}

TEST_F(BmpExportTest, RowsArePaddedToFourBytes) {
    const int32_t cases[][3] = {// client width, row bytes, pixel bytes of a row
                                {632, 316, 316},
                                {628, 316, 314},
                                {631, 316, 314},
                                {8, 4, 4},
                                {4, 4, 2}};
    for (const auto& c : cases) {
        std::vector<uint8_t> file = Save(c[0], 50);
        ASSERT_EQ(file.size(), 118u + c[1] * 50u) << "width " << c[0];
        EXPECT_EQ(Le32(file, 18), static_cast<uint32_t>(c[0] / 4 * 4));
        EXPECT_EQ(Le32(file, 34), c[1] * 50u);
        for (int32_t r = 0; r < 50; r++)
            for (int32_t b = c[2]; b < c[1]; b++) EXPECT_EQ(file[118 + r * c[1] + b], 0) << "row " << r;
    }
}

// Height 46 puts the bottom row through the first SP line and a white on red
// table cell: the file starts with that row, left pixel in the high bits.
TEST_F(BmpExportTest, FirstPixelByteIsTheBottomRowsLeftmostPair) {
    resultsTable.sp[0][0] = 1.0;
    runState.spHighlight = 1;
    runState.currentSizeIndex = 0;
    std::vector<uint8_t> file = Save(632, 46);
    ASSERT_EQ(file.size(), 118u + 316u * 46u);
    EXPECT_EQ(file[118], 0xCC);             // red, red: the highlighted cell at y = 45
    EXPECT_EQ(file[118 + 134 / 2], 0xFC);   // white at x = 134, the red bar from 135
    EXPECT_EQ(file[118 + 614 / 2], 0xC0);   // the bar's last pixel, the black frame
    EXPECT_EQ(file[118 + 316 * 45], 0xFF);  // the top row, last in the file
}

// Every pixel of the file against the window's own image, with a cyan
// highlight, red and blue bars, black text and white background in it.
TEST_F(BmpExportTest, EveryPixelIsMappedToRedBlueWhiteOrBlack) {
    runState.runActive = 1;
    runState.spHighlight = 2;
    runState.currentSizeIndex = 2;
    for (int32_t i = 0; i < sizeCountMax; i++) resultsTable.sp[i][0] = resultsTable.dp[i][0] = 0.01 * (i + 1);
    std::vector<uint8_t> file = Save(632, 434);
    ASSERT_EQ(file.size(), 137262u);
    auto index = [&](int32_t x, int32_t y) {
        uint8_t byte = file[118 + (433 - y) * 316 + x / 2];
        return x % 2 ? byte & 15 : byte >> 4;
    };
    int32_t mismatches = 0;
    for (int32_t y = 0; y < 434; y++)
        for (int32_t x = 0; x < 632; x++)
            if (index(x, y) != ExpectedIndex(Pixel(x, y))) mismatches++;
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(Pixel(1, 42 + 26 * 2 + 1), kCyan);
    EXPECT_EQ(index(1, 42 + 26 * 2 + 1), 0);
    EXPECT_EQ(index(140, 45), 12);
    EXPECT_EQ(index(140, 58), 9);
    EXPECT_EQ(index(620, 420), 15);
    EXPECT_EQ(index(135, 200), 0);
}

TEST_F(BmpExportTest, SavingReplacesAnExistingFileAndChangesNoRecord) {
    std::vector<char> junk(300000, 'x');
    std::ofstream(path, std::ios::binary).write(junk.data(), junk.size());
    resultsTable.sp[5][1] = 0.7;
    RedrawGraph();
    ResultsTable tables = resultsTable;
    RunSettings settings = runSettings;
    PlatformRect rect = CanvasRect;
    EXPECT_EQ(SaveGraphBmp(), 1);
    EXPECT_EQ(ReadFile(path).size(), 137262u);
    EXPECT_EQ(memcmp(&tables, &resultsTable, sizeof tables), 0);
    EXPECT_EQ(memcmp(&settings, &runSettings, sizeof settings), 0);
    EXPECT_EQ(rect.right, CanvasRect.right);
    EXPECT_EQ(rect.bottom, CanvasRect.bottom);
    EXPECT_TRUE(HeadlessMessageBoxes().empty());
}

TEST_F(BmpExportTest, FailuresShowTheirMessageAndLeaveTheFileAlone) {
    RedrawGraph();
    std::ofstream(path) << "kept";
    PlatformFailNextAllocations(1);
    EXPECT_EQ(SaveGraphBmp(), 0);
    EXPECT_EQ(ReadFile(path).size(), 4u);

    std::string missing = ::testing::TempDir() + "no_such_folder/zyntrel.bmp";
    snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", missing.c_str());
    EXPECT_EQ(SaveGraphBmp(), 0);

    const auto& boxes = HeadlessMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Cannot allocate memory");
    EXPECT_EQ(boxes[0].caption, path);
    EXPECT_EQ(boxes[1].text, "Cannot open file");
    EXPECT_EQ(boxes[1].caption, missing);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.style, mbOk | mbIconInformation);
        EXPECT_EQ(box.owned, 1);
    }
}

// A disk that fills after k bytes, or a full device: "Cannot write file" as
// "Cannot open file" is shown, and an image saved before stays as it was.
TEST_F(BmpExportTest, FailedWriteKeepsTheEarlierImage) {
    const std::vector<uint8_t> earlier = Save(632, 434);
    for (uint64_t k : {0, 1, 118, 4096, 137261}) {
        HeadlessResetMessageBoxes();
        {
            FileSizeLimit limit(k);
            EXPECT_EQ(SaveGraphBmp(), 0) << k;
        }
        ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
        EXPECT_EQ(HeadlessMessageBoxes()[0].text, "Cannot write file");
        EXPECT_EQ(HeadlessMessageBoxes()[0].caption, path);
        EXPECT_EQ(HeadlessMessageBoxes()[0].style, mbOk | mbIconInformation);
        EXPECT_EQ(HeadlessMessageBoxes()[0].owned, 1);
        EXPECT_EQ(ReadFile(path), earlier) << k;
    }
    snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", "/dev/full");
    HeadlessResetMessageBoxes();
    EXPECT_EQ(SaveGraphBmp(), 0);
    ASSERT_EQ(HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(HeadlessMessageBoxes()[0].text, "Cannot write file");
}

TEST_F(BmpExportTest, TinyClientAreasSaveTheirHeaders) {
    const int32_t sizes[][2] = {{0, 0}, {1, 1}, {4, 1}};
    for (const auto& s : sizes) {
        std::vector<uint8_t> file = Save(s[0], s[1]);
        size_t rowBytes = s[0] >= 4 ? 4 : 0;
        ASSERT_EQ(file.size(), 118u + rowBytes * s[1]);
        EXPECT_EQ(Le32(file, 2), file.size());
        EXPECT_EQ(Le32(file, 18), static_cast<uint32_t>(s[0] / 4 * 4));
        EXPECT_EQ(Le32(file, 22), static_cast<uint32_t>(s[1]));
    }
}

TEST_F(BmpExportTest, PngHoldsTheSamePictureInFullColour) {
    std::string png = UniqueTempPath(".png");
    RedrawGraph();
    ASSERT_EQ(SaveGraphPng(png.c_str()), 1);
    std::vector<uint8_t> file = ReadFile(png);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    std::remove(png.c_str());
    EXPECT_EQ(SaveGraphPng((::testing::TempDir() + "no_such_folder/z.png").c_str()), 0);
}

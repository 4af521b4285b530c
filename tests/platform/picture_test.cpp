// tests/platform/picture_test.cpp: the picture service: the rectangles of its texts, its SVG and PNG bytes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

QByteArray Ended(Picture* picture) {
    PictureBytes bytes;
    const int32_t made = PlatformEndPicture(picture, &bytes);
    QByteArray copy(bytes.bytes, static_cast<qsizetype>(bytes.length));
    PlatformFreePictureBytes(&bytes);
    EXPECT_EQ(made == 1, !copy.isEmpty());
    return copy;
}

// A text's rectangle is its advance wide and a line high from the ascent
// above its baseline; a turned text's is the turned box. Each is kept in
// drawing order with its text.
TEST(Picture, TextRectanglesAreTheTextsAsMeasured) {
    Picture* picture = PlatformBeginPicture(300, 200, pictureSvg, "test");
    PlatformPictureFont(picture, "Liberation Sans", 13, false);
    double ascent = 0, height = 0;
    PlatformPictureFontMetrics(picture, &ascent, &height);
    EXPECT_GT(ascent, 9);
    EXPECT_LT(ascent, 13);
    EXPECT_GT(height, ascent);
    const double wide = PlatformPictureTextWidth(picture, "MFLOPS"), narrow = PlatformPictureTextWidth(picture, "ii");
    EXPECT_GT(wide, 3 * narrow);

    const PictureRect first = PlatformPictureText(picture, 10, 30, "MFLOPS");
    EXPECT_DOUBLE_EQ(first.left, 10);
    EXPECT_DOUBLE_EQ(first.top, 30 - ascent);
    EXPECT_DOUBLE_EQ(first.width, wide);
    EXPECT_DOUBLE_EQ(first.height, height);

    PlatformPictureFont(picture, "Liberation Sans", 17, true);
    double boldAscent = 0, boldHeight = 0;
    PlatformPictureFontMetrics(picture, &boldAscent, &boldHeight);
    EXPECT_GT(boldHeight, height);
    const double boldWide = PlatformPictureTextWidth(picture, "MFLOPS");
    PlatformPictureSave(picture);
    PlatformPictureTranslate(picture, 100, 150);
    PlatformPictureRotate(picture, -90);
    PlatformPictureText(picture, 0, 0, "MFLOPS");
    PlatformPictureRestore(picture);
    PlatformPictureText(picture, 200, 60, "ii");

    ASSERT_EQ(PlatformPictureTextCount(picture), 3);
    PictureRect rect;
    EXPECT_STREQ(PlatformPictureTextAt(picture, 0, &rect), "MFLOPS");
    EXPECT_DOUBLE_EQ(rect.top, first.top);
    EXPECT_STREQ(PlatformPictureTextAt(picture, 1, &rect), "MFLOPS");
    EXPECT_NEAR(rect.left, 100 - boldAscent, 1e-9);  // reading upwards: the ascent lies left of the baseline
    EXPECT_NEAR(rect.top, 150 - boldWide, 1e-9);
    EXPECT_NEAR(rect.width, boldHeight, 1e-9);
    EXPECT_NEAR(rect.height, boldWide, 1e-9);
    EXPECT_STREQ(PlatformPictureTextAt(picture, 2, &rect), "ii");
    EXPECT_DOUBLE_EQ(rect.left, 200);  // the save and restore gave the transformation back
    EXPECT_DOUBLE_EQ(rect.top, 60 - boldAscent);

    const QByteArray svg = Ended(picture);
    EXPECT_TRUE(svg.startsWith("<?xml"));
    EXPECT_TRUE(svg.contains("<title>test</title>"));
    EXPECT_EQ(svg.count(">MFLOPS<"), 2);
}

// Eliding keeps a text that fits and cuts one that does not in its middle.
TEST(Picture, ElidedTextsFitTheirWidth) {
    Picture* picture = PlatformBeginPicture(100, 100, picturePng, "");
    PlatformPictureFont(picture, "Liberation Sans", 13, false);
    const char* name = "a-very-long-name-of-a-machine-in-a-far-away-rack.txt";
    char out[128];
    EXPECT_EQ(PlatformPictureElide(picture, "short", 100, out, sizeof out), 5u);
    EXPECT_STREQ(out, "short");
    const size_t length = PlatformPictureElide(picture, name, 100, out, sizeof out);
    EXPECT_EQ(length, std::strlen(out));
    EXPECT_LE(PlatformPictureTextWidth(picture, out), 100);
    const std::string elided(out);
    EXPECT_NE(elided.find("\xe2\x80\xa6"), std::string::npos) << elided;  // an ellipsis
    EXPECT_EQ(elided.substr(0, 2), "a-");
    EXPECT_EQ(elided.substr(elided.size() - 4), ".txt");
    char small[4];
    EXPECT_EQ(PlatformPictureElide(picture, "short", 100, small, sizeof small), 5u);
    EXPECT_STREQ(small, "sho");
    const QByteArray png = Ended(picture);
    EXPECT_EQ(QImage::fromData(png, "PNG").size(), QSize(100, 100));
}

// A picture with no image draws nothing, keeps no text and ends without bytes.
TEST(Picture, OneThatCannotBeMadeEndsWithoutBytes) {
    Picture* picture = PlatformBeginPicture(0, 0, picturePng, "");
    PlatformPicturePen(picture, PictureRgb(255, 0, 0), 2);
    PlatformPictureLine(picture, 0, 0, 10, 10);
    PlatformPictureText(picture, 1, 1, "nothing");
    EXPECT_EQ(PlatformPictureTextCount(picture), 0);
    EXPECT_TRUE(Ended(picture).isEmpty());
    PictureBytes bytes;
    EXPECT_EQ(PlatformEndPicture(nullptr, &bytes), 0);
}

}  // namespace

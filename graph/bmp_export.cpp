// graph/bmp_export.cpp: the client area saved as an uncompressed 4-bit BMP file with a fixed 16-colour table.
#include <cstring>

#include "graph/graph.h"

namespace {

constexpr int32_t fileHeaderBytes = 14;
constexpr int32_t infoHeaderBytes = 40;
constexpr int32_t paletteBytes = 64;
constexpr int32_t pixelOffset = fileHeaderBytes + infoHeaderBytes + paletteBytes;  // 118

// Blue, green, red, 0 per entry: the 16 colours of the standard 4-bit table.
constexpr uint8_t BmpPalette[paletteBytes] = {
    0,   0,   0,   0, 128, 0, 0,   0, 0, 128, 0,   0, 128, 128, 0,   0,  //
    0,   0,   128, 0, 128, 0, 128, 0, 0, 128, 128, 0, 128, 128, 128, 0,  //
    192, 192, 192, 0, 255, 0, 0,   0, 0, 255, 0,   0, 255, 255, 0,   0,  //
    0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 255, 255, 0,  //
};

// Red, blue and white keep their colour; everything else (text, lines, the
// cyan highlight, grey button faces, smoothed edges) turns black.
uint8_t PaletteIndex(uint32_t colour) {
    if (colour == CanvasRgb(255, 0, 0)) return 12;
    if (colour == CanvasRgb(0, 0, 255)) return 9;
    if (colour == CanvasRgb(255, 255, 255)) return 15;
    return 0;
}

void Put16(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}

// Through the platform, so that tests can make an allocation fail; never
// empty, as a 0 x 0 client area still writes its headers.
uint8_t* AllocateBlock(size_t bytes) {
    return static_cast<uint8_t*>(PlatformAllocateAligned(bytes > 0 ? bytes : 1, 16));
}

void Fail(const char* text) { PlatformMessageBox(text, runSettings.imageFileName, mbOk | mbIconInformation, 1); }

// Bottom row first; two pixels a byte, the left one in the high four bits;
// each row padded with zeros to `rowBytes`.
void MapPixels(GraphCanvas* image, int32_t width, int32_t height, int32_t rowBytes, uint8_t* pixels) {
    for (int32_t r = 0; r < height; r++) {
        int32_t y = height - 1 - r;
        uint8_t* row = pixels + static_cast<size_t>(r) * rowBytes;
        memset(row, 0, rowBytes);
        for (int32_t x = 0; x + 1 < width; x += 2)
            row[x / 2] = static_cast<uint8_t>(16 * PaletteIndex(PlatformCanvasPixel(image, x, y)) +
                                              PaletteIndex(PlatformCanvasPixel(image, x + 1, y)));
    }
}

}  // namespace

int SaveGraphBmp() {
    // The size of the latest paint: a width lowered to a multiple of 4, so a
    // row is W / 2 bytes raised to a multiple of 4.
    int32_t width = CanvasRect.right, height = CanvasRect.bottom;
    int32_t rowBytes = (width / 2 + 3) / 4 * 4;
    uint32_t imageBytes = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height);

    uint8_t* pixels = AllocateBlock(imageBytes);
    if (!pixels) {
        Fail("Cannot allocate memory");
        return 0;
    }
    GraphCanvas* image = PaintClientImage();
    MapPixels(image, width, height, rowBytes, pixels);
    PlatformDestroyCanvas(image);

    // The file header leads the block, so the file is written in one piece.
    uint8_t* block = AllocateBlock(pixelOffset + static_cast<size_t>(imageBytes));
    if (!block) {
        Fail("Cannot allocate memory");
        PlatformFreeAligned(pixels);
        return 0;
    }
    memset(block, 0, pixelOffset);
    block[0] = 'B';
    block[1] = 'M';
    Put32(block + 2, pixelOffset + imageBytes);
    Put32(block + 10, pixelOffset);
    uint8_t* info = block + fileHeaderBytes;
    Put32(info + 0, infoHeaderBytes);
    Put32(info + 4, static_cast<uint32_t>(width));
    Put32(info + 8, static_cast<uint32_t>(height));  // positive: bottom row first
    Put16(info + 12, 1);                             // planes
    Put16(info + 14, 4);                             // bits per pixel
    Put32(info + 20, imageBytes);
    memcpy(info + infoHeaderBytes, BmpPalette, paletteBytes);
    memcpy(block + pixelOffset, pixels, imageBytes);

    // Replaced only once complete: a failed write leaves any earlier image
    // of the name as it was.
    int32_t result = PlatformReplaceFile(runSettings.imageFileName, reinterpret_cast<const char*>(block),
                                         pixelOffset + static_cast<size_t>(imageBytes));
    PlatformFreeAligned(block);
    PlatformFreeAligned(pixels);
    if (result == fileDone) return 1;
    Fail(result == fileCannotOpen ? "Cannot open file" : "Cannot write file");
    return 0;
}

// platform/platform.h: the one boundary to the outside world.
//
// The subsystems see the machine, the clock, files, the window and its
// messages only through these plain functions and records. Implementations:
//   linux/     clock, processor and system services (Linux, x86-64)
//   headless/  window, messages, message boxes and Esc state without a display
//   qt/        GraphCanvas on a QImage (used with and without a display)
//
// Contents, by service:
//   clock       PlatformCounter, PlatformCounterFrequency
//   processor   PlatformCpuid, PlatformTimestamp, PlatformFaultGuard, probes
//   system      PlatformVersionInfo, PlatformMemoryStatus, directories, files
//   window      main window, messages, message boxes, Esc key state
//   canvas      GraphCanvas drawing operations
#pragma once

#include <cstddef>
#include <cstdint>

// ---- clock (linux/clock.cpp) ---------------------------------------------

// A 64-bit monotonic tick count and its ticks per second.
int64_t PlatformCounter();
int64_t PlatformCounterFrequency();

// The C library's local time in ctime form: 24 characters, a line feed, NUL.
void PlatformCtime(char out[26]);

// ---- processor (linux/processor.cpp) -------------------------------------

struct CpuidRegisters {
    uint32_t eax, ebx, ecx, edx;
};
CpuidRegisters PlatformCpuid(uint32_t leaf);

// The processor's time-stamp counter.
uint64_t PlatformTimestamp();

// Processor type number of the system information query: 386 and 486 name
// those processors; this platform reports 8664 (x86-64).
int32_t PlatformProcessorType();

// Runs one instruction under a fault guard and returns the fault code it
// raised, 0 when it ran cleanly. An illegal instruction gives this code:
inline constexpr uint32_t faultIllegalInstruction = 0xC000001D;
using GuardedInstruction = void (*)();
uint32_t PlatformFaultGuard(GuardedInstruction instruction);

// The instructions the guard is used with: xorps and xorpd of an XMM
// register with itself (the SSE and SSE2 probes) and ud2 (always faults).
void PlatformXorps();
void PlatformXorpd();
void PlatformUd2();

// ---- system (linux/system.cpp) -------------------------------------------

// Platform families of the version query: the three Windows families and
// Linux, a family of its own.
enum PlatformFamily : int32_t {
    platformWin32s = 0,
    platformWindows95 = 1,
    platformWindowsNt = 2,
    platformLinux = 3,
};

struct PlatformVersion {
    int32_t family;
    uint32_t major, minor, build;
    char servicePack[128];  // empty when there is none
};
PlatformVersion PlatformVersionInfo();
// The parsing behind PlatformVersionInfo on Linux: major, minor and build
// from a kernel release ("6.1.0-28-amd64" gives 6, 1, 0; missing numbers are
// 0), and PRETTY_NAME of os-release text, unquoted (empty when absent).
void PlatformParseRelease(const char* release, PlatformVersion* version);
void PlatformParsePrettyName(const char* osRelease, char* out, size_t size);

// Total and available physical memory in bytes.
struct PlatformMemory {
    uint64_t totalBytes;
    uint64_t availBytes;
};
PlatformMemory PlatformMemoryStatus();
// Makes PlatformMemoryStatus report these figures instead of the machine's
// (for tests of memory sizing); totalBytes 0 returns to the machine's.
void PlatformOverrideMemory(uint64_t totalBytes, uint64_t availBytes);

// Current directory; both return 1 on success, 0 on failure.
int PlatformGetCurrentDirectory(char* out, size_t size);
int PlatformSetCurrentDirectory(const char* path);

// Appends bytes to a file (created when missing) with one write, so that two
// programs appending to one file never interleave. Returns 1 when every byte
// was written and the file closed cleanly, 0 otherwise.
int PlatformAppendFile(const char* path, const char* bytes, size_t length);

// ---- memory (linux/memory.cpp) ---------------------------------------------

// A block aligned to `alignment` bytes (a power of two); null on failure.
void* PlatformAllocateAligned(size_t bytes, size_t alignment);
void PlatformFreeAligned(void* block);
// Whole pages of committed read-write memory from the operating system.
void* PlatformAllocatePages(size_t bytes);
void PlatformFreePages(void* block, size_t bytes);
// Makes the next `count` allocations of either kind fail (for tests).
void PlatformFailNextAllocations(int32_t count);

// ---- window and messages (headless/, later a desktop backend) ------------

// Message box styles and answers, as the Windows values.
enum : uint32_t {
    mbOk = 0x0,
    mbOkCancel = 0x1,
    mbYesNo = 0x4,
    mbIconQuestion = 0x20,
    mbIconWarning = 0x30,
    mbIconInformation = 0x40,
};
enum : int32_t {
    idOk = 1,
    idCancel = 2,
    idYes = 6,
    idNo = 7,
};
// Shows a modal message box and returns the button pressed. owned is 1 when
// the main window owns the box.
int32_t PlatformMessageBox(const char* text, const char* caption, uint32_t style, int32_t owned);

// Main window: its procedure receives every message dispatched to it.
// Creation returns 1 on success, 0 on failure.
using WindowProcedure = void (*)(int32_t message, int64_t param);
int PlatformCreateMainWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height,
                             WindowProcedure procedure);
void PlatformShowMainWindow(int32_t showMode);
void PlatformSetWindowTitle(const char* title);
void PlatformClientSize(int32_t* width, int32_t* height);

// The queue operations of the run loop.
enum MessageWaiting : int32_t {
    messageNone = 0,
    messageOther = 1,
    messageQuit = 2,
};
MessageWaiting PlatformPeekMessage();  // looks without removing
void PlatformDispatchMessage();        // takes one message and dispatches it
void PlatformWaitMessage();            // blocks until a message arrives

// The asynchronous Esc key state: two readings differ when the key went down
// or up in between.
int16_t PlatformEscKeyState();

// ---- canvas (qt/canvas.cpp) ------------------------------------------------

// The drawing surface of the graph painter, with the state of a device
// context: one selected pen, brush and font, a current position, a text and
// a background colour. A new or newly obtained surface has the stock objects
// selected (black pen, white brush, a default font), black text on white,
// and the position at (0, 0).
struct GraphCanvas;
// A pen, brush or font made for one paint.
struct CanvasObject;

// Colours as 0xRRGGBB.
constexpr uint32_t CanvasRgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red << 16 | green << 8 | blue;
}

// Left and top inclusive, right and bottom exclusive.
struct PlatformRect {
    int32_t left, top, right, bottom;
};

// The main window's surface for painting at once; released after the paint.
GraphCanvas* PlatformBeginWindowPaint();
void PlatformEndWindowPaint(GraphCanvas* canvas);

// An off-screen surface of a size, filled white like the window's class
// background. A size below 1, or an image that cannot be allocated, gives a
// surface of 0 x 0 on which every drawing operation does nothing.
GraphCanvas* PlatformCreateCanvas(int32_t width, int32_t height);
void PlatformDestroyCanvas(GraphCanvas* canvas);

// Width and height of the surface (the client area it stands for).
void PlatformCanvasSize(GraphCanvas* canvas, int32_t* width, int32_t* height);
// Vertical logical dots per inch: 96 unless a screen reports another.
int32_t PlatformCanvasDpiY(GraphCanvas* canvas);

// A solid 1-pixel pen, a solid brush, a font of a face and a pixel height
// (the character height without internal leading; every other attribute the
// default, drawn without antialiasing).
CanvasObject* PlatformCanvasMakePen(GraphCanvas* canvas, uint32_t colour);
CanvasObject* PlatformCanvasMakeBrush(GraphCanvas* canvas, uint32_t colour);
CanvasObject* PlatformCanvasMakeFont(GraphCanvas* canvas, const char* face, int32_t pixelHeight);
// Puts an object into use and returns the one of its kind that it replaces.
CanvasObject* PlatformCanvasSelect(GraphCanvas* canvas, CanvasObject* object);
// Frees an object that is no longer in use; stock objects are kept.
void PlatformCanvasRelease(GraphCanvas* canvas, CanvasObject* object);

// Line height and average character width of the selected font, in pixels.
void PlatformCanvasTextMetrics(GraphCanvas* canvas, int32_t* lineHeight, int32_t* averageWidth);

// Rectangle with inclusive corners: filled with the selected brush, outlined
// with the selected pen. Nothing when right < left or bottom < top.
void PlatformCanvasRectangle(GraphCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Lines in the selected pen from the current position to (x, y), painting
// the start point and not the end point; (x, y) becomes the position.
void PlatformCanvasMoveTo(GraphCanvas* canvas, int32_t x, int32_t y);
void PlatformCanvasLineTo(GraphCanvas* canvas, int32_t x, int32_t y);

// Opaque text in the selected font: the character cells filled with the
// background colour, (x, y) the top-left corner of the first cell, clipped
// to `clip`.
void PlatformCanvasSetTextColour(GraphCanvas* canvas, uint32_t colour);
void PlatformCanvasSetBackColour(GraphCanvas* canvas, uint32_t colour);
void PlatformCanvasText(GraphCanvas* canvas, int32_t x, int32_t y, const char* text, const PlatformRect* clip);

// The colour of a pixel as shown; white outside the surface.
uint32_t PlatformCanvasPixel(GraphCanvas* canvas, int32_t x, int32_t y);
// Writes the surface as a full-colour PNG file; 1 when written, 0 otherwise.
int PlatformCanvasSavePng(GraphCanvas* canvas, const char* path);

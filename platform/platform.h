// platform/platform.h: the one boundary to the outside world.
//
// The subsystems see the machine, the clock, files, the window and its
// messages only through these plain functions and records. Implementations:
//   linux/     clock, processor, system, cache, processor-set and noise services
//              (Linux, x86-64)
//   headless/  window, messages, message boxes and Esc state without a display
//   qt/        GraphCanvas on a QImage (used with and without a display), and
//              the desktop backend: window, messages, dialogs, file choosers
//
// Contents, by service:
//   clock       PlatformCounter, PlatformCounterFrequency
//   processor   PlatformCpuid, PlatformTimestamp, PlatformFaultGuard, probes
//   system      PlatformVersionInfo, PlatformMemoryStatus, directories, files
//   numbers     PlatformFormatC, PlatformVFormatC
//   stops       PlatformContinueCount, PlatformOnContinue
//   caches      PlatformReadCaches, PlatformFrequencyGovernor (sysfs)
//   processors  PlatformStartProcessor, PlatformCurrentProcessor, pinning to one
//   noise       PlatformStealMs, PlatformStealResolutionMs, PlatformInvoluntarySwitches
//   window      main window, messages, message boxes, Esc key state
//   dialogs     modal dialogs from templates, their controls
//   choosers    open and save file choosers
//   canvas      GraphCanvas drawing operations
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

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

// ---- directories (linux/directories.cpp) ----------------------------------

// Current directory; both return 1 on success, 0 on failure. A path of any
// length is entered, one name at a time where the kernel would refuse it.
int PlatformGetCurrentDirectory(char* out, size_t size);
int PlatformSetCurrentDirectory(const char* path);
// The current directory held open (1 when held), so that it can be made
// current again whatever the length of its path.
int PlatformHoldCurrentDirectory();
int PlatformReturnToHeldDirectory();
void PlatformReleaseHeldDirectory();

// ---- files (linux/files.cpp, file_places.cpp, temporary_file.cpp) ------------

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, and one
// to a pipe whose reader has gone fail with EPIPE, so that both are reported
// as every failed write is, instead of ending the process by a signal. Every
// program calls it first.
void PlatformIgnoreWriteSignals();

// What a file operation came to.
enum PlatformFileResult : int32_t {
    fileCannotOpen = 0,  // missing, a folder, no permission, or a kind of file not taken
    fileDone = 1,
    fileCannotWrite = 2,  // opened, but a write, the sync or the close failed; or a link refused
    fileCannotRead = 3,
    fileTooLarge = 4,  // more bytes than the limit of the read
};

// Why the last file function failed: the system's words for it ("No such
// file or directory", "File too large") or the service's own ("a link in a
// shared folder, owned by another user"); empty after one that succeeded. A
// failed PlatformSetCurrentDirectory leaves its reason here too, and one that
// succeeds leaves the reason as it was, so that going back to the start
// folder after a failure keeps it.
const char* PlatformFileError();

// A whole file in a block of its own.
struct PlatformFileBytes {
    char* bytes;
    size_t length;
};
// Reads a regular file, a pipe or a character device to its end, at most
// `limit` bytes (more gives fileTooLarge, so an endless input ends too).
// A folder or another kind gives fileCannotOpen; a named pipe that nobody
// writes reads as empty instead of waiting for a writer.
int32_t PlatformReadWholeFile(const char* path, size_t limit, PlatformFileBytes* file);
void PlatformFreeFileBytes(PlatformFileBytes* file);
// A read-only stream over bytes in memory (null when it cannot be made), so
// that a file read whole is parsed with the stream functions.
FILE* PlatformOpenByteStream(const char* bytes, size_t length);

// Both writers below reach their file name by name through folders held
// open, following links as the system does, but never a link that lies in
// a sticky folder everyone may write (/tmp) and belongs neither to this user
// nor to the folder's owner: such a path gives fileCannotWrite. A new file
// gets the permissions the umask leaves.
//
// Appends bytes to a file (created when missing) under an advisory lock,
// with one write in the normal case, so that appenders never interleave.
// When a write fails the file is cut back to its length before the append,
// unless something was appended after it: fileCannotWrite; fileDone only
// when every byte was written, synced and the file closed.
int32_t PlatformAppendFile(const char* path, const char* bytes, size_t length);
// Replaces a file with bytes: written to a temporary file in the same folder
// (unnamed where the file system has them, else ".zyntrel-PID-N"), renamed
// over the target only when every write, the sync and the close succeeded;
// on failure the target is as it was and no temporary file is left. The new
// file keeps the permissions (and, for the superuser, the owner) of the one
// it replaces. A device or a pipe is written in place; a folder gives
// fileCannotOpen. Temporary files of this user whose process has ended are
// removed from the folder.
int32_t PlatformReplaceFile(const char* path, const char* bytes, size_t length);

// Where a new file written to `path` would be made, links followed as the
// writers above follow them (a dangling link names its target): the folder's
// device and inode and the name in it. 0 when no folder of the path is
// reached, or the path names no file.
struct PlatformFilePlace {
    uint64_t folderDevice;
    uint64_t folderInode;
    char name[256];
};
int32_t PlatformFilePlaceOf(const char* path, PlatformFilePlace* place);

// ---- numbers (linux/numbers.cpp) ------------------------------------------

// snprintf and vsnprintf in the C locale, whatever locale the process runs
// in: a point before the decimals, no grouping. Every printf-style number
// of a file, a stream or the graph is formatted with these (Qt's number
// texts, QString::number and the JSON writer, know no locale already).
__attribute__((format(printf, 3, 4))) int PlatformFormatC(char* out, size_t size, const char* format, ...);
int PlatformVFormatC(char* out, size_t size, const char* format, va_list arguments);

// ---- stops (linux/stops.cpp) ----------------------------------------------

// The process may be stopped (Ctrl-Z, SIGSTOP) and continued at any moment,
// inside a timed interval too. The number of continuations, counted from the
// first call of either function on: an interval during which it changed held
// a stop.
uint32_t PlatformContinueCount();
// Calls `resumed` on every continuation, from inside the signal handler: it
// may only do what a handler may (a terminal's mode put back). Null: none.
void PlatformOnContinue(void (*resumed)());

// ---- memory (linux/memory.cpp) ---------------------------------------------

// A block aligned to `alignment` bytes (a power of two); null on failure.
void* PlatformAllocateAligned(size_t bytes, size_t alignment);
void PlatformFreeAligned(void* block);
// Whole pages of committed read-write memory from the operating system.
void* PlatformAllocatePages(size_t bytes);
void PlatformFreePages(void* block, size_t bytes);
// Makes the next `count` allocations of either kind fail (for tests).
void PlatformFailNextAllocations(int32_t count);

// ---- caches (linux/caches.cpp) ----------------------------------------------

// One cache of a processor as the kernel describes it (cpuN/cache/indexK/).
struct PlatformCache {
    int32_t level;  // 1, 2, 3 ...
    char type[16];  // "Data", "Instruction" or "Unified"
    int64_t bytes;
    int32_t sharedBy;  // processors that share it; 0 when not shown
};
inline constexpr int32_t platformCacheMax = 16;
// The caches of processor `cpu`, by level and then type, into `caches` (at
// most `capacity`); returns how many. `root` is the folder that holds cpuN/,
// null for this machine's; tests give a tree of their own. A cache missing a
// field, or whose size does not fit 64 bits, is left out; a machine that
// shows none gives 0, never an error.
int32_t PlatformReadCaches(const char* root, int32_t cpu, PlatformCache* caches, int32_t capacity);
// A size as the kernel writes it: "48K", "32M", "1G" or a number of bytes;
// 0 when it is none of these or too large for 64 bits.
int64_t PlatformParseCacheSize(const char* text);
// The processors' frequency governors under `root` (null: this machine's),
// the distinct ones joined by ","; empty when the system has none.
void PlatformFrequencyGovernor(const char* root, char* out, size_t size);

// ---- processors (linux/processors.cpp) ---------------------------------------

// The processor the program started on, taken before anything could move it.
int32_t PlatformStartProcessor();
// The processor the calling thread runs on now; -1 when unknown.
int32_t PlatformCurrentProcessor();
// The processors this program may run on, as "0-3,8"; empty when unknown.
void PlatformAvailableProcessors(char* out, size_t size);
int32_t PlatformProcessorAvailable(int32_t cpu);
// Keeps the process on one processor: 1, or 0 with the reason in `reason`.
int32_t PlatformPinToProcessor(int32_t cpu, char* reason, size_t size);

// ---- noise (linux/noise.cpp) -------------------------------------------------

// Milliseconds that the hypervisor took from processor `cpu` since boot (the
// steal column of /proc/stat); -1 when the system does not say. The parser
// behind it reads the text of /proc/stat, in ticks of `ticksPerSecond`.
int64_t PlatformStealMs(int32_t cpu);
int64_t PlatformParseStealMs(const char* statText, size_t length, int32_t cpu, int64_t ticksPerSecond);
// The steps in which the system counts steal (10 ms with 100 ticks a second).
int64_t PlatformStealResolutionMs();
// Involuntary context switches of the calling thread so far; -1 when unknown.
int64_t PlatformInvoluntarySwitches();

// ---- window and messages (headless/ without a display, qt/ on a desktop) --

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
// the main window owns the box (modal to it, centred over it).
int32_t PlatformMessageBox(const char* text, const char* caption, uint32_t style, int32_t owned);

// The messages a window procedure receives. A command's param carries the
// command number in its low 16 bits and a notification code above them.
enum WindowMessage : int32_t {
    windowCommand = 1,  // a menu item, a child button, or a program's own command
    windowCreate = 2,   // the window exists: the procedure adds its child buttons
    windowDestroy = 3,  // the window is closing
    windowPaint = 4,    // the client area needs painting, on PlatformBeginWindowPaint's surface
};
inline int32_t CommandNumber(int64_t param) { return static_cast<int32_t>(param & 0xFFFF); }
inline int32_t NotificationCode(int64_t param) { return static_cast<int32_t>((param >> 16) & 0xFFFF); }
inline int64_t CommandParam(int32_t number, int32_t notification) {
    return static_cast<int64_t>(notification & 0xFFFF) << 16 | (number & 0xFFFF);
}
using WindowProcedure = void (*)(int32_t message, int64_t param);

// A menu bar: pop-ups of items; item texts mark their mnemonic with '&'. An
// item's command reaches the window procedure as a windowCommand message.
struct MenuItem {
    const char* text;
    int32_t command;
};
struct MenuPopup {
    const char* text;
    const MenuItem* items;
    int32_t itemCount;
};
struct MenuTemplate {
    const char* name;
    const MenuPopup* popups;
    int32_t popupCount;
};

// An icon drawn as an SVG document.
struct IconResource {
    const char* name;
    const char* svg;
    size_t svgBytes;
};

// What every main window of the class shares. icon and menu may be null (the
// platform's default icon, no menu bar); the white background and the whole
// repaint on resizing are the class's fixed style.
struct WindowClass {
    const char* className;
    WindowProcedure procedure;
    const IconResource* icon;
    const MenuTemplate* menu;
};
// Both return 1 on success, 0 on failure. Creation makes a window of the
// class registered last, with its outer frame at (x, y) and width x height,
// and sends it windowCreate before returning.
int PlatformRegisterWindowClass(const WindowClass* windowClass);
int PlatformCreateMainWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height);
void PlatformShowMainWindow(int32_t showMode);
void PlatformSetWindowTitle(const char* title);
void PlatformClientSize(int32_t* width, int32_t* height);
// A push button child of the main window, visible, at client pixels;
// pressing it sends windowCommand with `command`. 1 when made, 0 otherwise.
int PlatformCreateButton(const char* text, int32_t command, int32_t left, int32_t top, int32_t width, int32_t height);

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
// or up in between, while the main window had the keyboard focus.
int16_t PlatformEscKeyState();

// ---- dialogs from templates (qt/) ------------------------------------------

// Control kinds of a dialog template.
enum DialogControlKind : int32_t {
    controlText,           // static text, left-aligned
    controlCentredText,    // static text centred in its box
    controlIcon,           // the icon of the window class, at its box's top left
    controlEdit,           // bordered edit field, scrolls horizontally
    controlDigitsEdit,     // the same, digits only, text right-aligned
    controlDropList,       // drop-down list, no typing; its height includes the open list
    controlButton,         // push button
    controlDefaultButton,  // push button that Enter presses
};
// Positions and sizes in dialog units: a horizontal unit is a quarter of the
// dialog font's average character width, a vertical unit an eighth of its
// character height.
struct DialogControl {
    int32_t number;
    int32_t kind;
    const char* text;
    int16_t x, y, width, height;
};
struct DialogTemplate {
    const char* name;
    const char* caption;
    int16_t x, y, width, height;  // the frame's client area, relative to the main window
    const char* fontFace;         // "System" for the system font
    int32_t fontPoints;           // 0 with the system font
    const DialogControl* controls;
    int32_t controlCount;
};

// An open dialog.
struct PlatformDialog;
// The messages a dialog procedure receives: the initialisation before the
// dialog shows, and commands (param as for windowCommand) from its buttons
// and lists. Escape and the close box send the command idCancel; Enter sends
// the default button's number, or idOk where the template has none.
enum DialogMessage : int32_t {
    dialogInit = 1,
    dialogCommand = 2,
};
// Notification code of a drop-down list whose selection changed.
inline constexpr int32_t notifySelectionChanged = 1;
// Returns 1 when it handled the message, 0 when not.
using DialogProcedure = int32_t (*)(PlatformDialog* dialog, int32_t message, int64_t param);

// Runs a modal dialog owned by the main window until its procedure ends it;
// returns the result given to PlatformEndDialog, -1 when it could not be made.
int32_t PlatformDialogBox(const DialogTemplate* dialogTemplate, DialogProcedure procedure);
void PlatformEndDialog(PlatformDialog* dialog, int32_t result);

// Controls by number. A text read is cut to size - 1 characters and ends in
// NUL. A number is read as an unsigned decimal: 0 when the text is empty, is
// not a number, or is too large for 32 bits.
void PlatformSetControlText(PlatformDialog* dialog, int32_t number, const char* text);
void PlatformGetControlText(PlatformDialog* dialog, int32_t number, char* out, size_t size);
void PlatformSetControlNumber(PlatformDialog* dialog, int32_t number, uint32_t value);
uint32_t PlatformGetControlNumber(PlatformDialog* dialog, int32_t number);
// Drop-down lists: items are added at the end; -1 selects nothing, and is
// the selection of a list without one.
void PlatformListAdd(PlatformDialog* dialog, int32_t number, const char* text);
void PlatformListSelect(PlatformDialog* dialog, int32_t number, int32_t index);
int32_t PlatformListSelection(PlatformDialog* dialog, int32_t number);

// ---- file choosers (qt/) -----------------------------------------------------

enum FileChooserMode : int32_t {
    chooseOpen = 0,  // a missing file may be named; no question before replacing
    chooseSave = 1,
};
// The platform's open or save chooser, owned by the main window, with one
// filter, started in `startFolder`. `path` offers a name (empty for none) and
// receives the full path chosen. Returns 1 when a file was chosen, 0 when
// cancelled or failed, and -1 when the chosen path has pathSize characters or
// more (`path` then keeps the name offered). After an open choice the current
// directory is the chosen file's folder.
struct FileChooser {
    int32_t mode;
    const char* filterDescription;  // "File (*.txt)"
    const char* filterPattern;      // "*.txt"
    const char* startFolder;
    char* path;
    size_t pathSize;
};
int32_t PlatformChooseFile(FileChooser* chooser);

// ---- canvas (qt/canvas.cpp) ------------------------------------------------

// The drawing surface of the graph painter, with the state of a device
// context: one selected pen, brush and font, a current position, a text and
// a background colour. A new or newly obtained surface has the stock objects
// selected (black pen, white brush, a default font), black text on white,
// and the position at (0, 0). Every coordinate is in client pixels; a window
// surface on a scaled screen draws at the screen's device pixels beneath them.
struct GraphCanvas;
// A pen, brush or font made for one paint.
struct CanvasObject;

// Colours as 0xRRGGBB.
constexpr uint32_t CanvasRgb(uint32_t red, uint32_t green, uint32_t blue) { return red << 16 | green << 8 | blue; }

// Left and top inclusive, right and bottom exclusive.
struct PlatformRect {
    int32_t left, top, right, bottom;
};

// The main window's surface for painting at once; released after the paint,
// which shows it. Null before the window exists.
GraphCanvas* PlatformBeginWindowPaint();
void PlatformEndWindowPaint(GraphCanvas* canvas);
// The client area as the window shows it, child buttons included, in an
// off-screen surface of the client size that the caller destroys; null where
// no window is shown on a screen.
GraphCanvas* PlatformCaptureClient();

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

// The colour of a client pixel as shown at scale 1; white outside the surface.
uint32_t PlatformCanvasPixel(GraphCanvas* canvas, int32_t x, int32_t y);
// Writes the surface as a full-colour PNG file through PlatformReplaceFile;
// 1 when written, 0 otherwise.
int PlatformCanvasSavePng(GraphCanvas* canvas, const char* path);

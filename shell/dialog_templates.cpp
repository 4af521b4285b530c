// shell/dialog_templates.cpp: the Parameters, About and Help dialogs as tables of controls.
//
// Positions and sizes are dialog units of the template's font. Static texts
// have no number of their own (-1): nothing addresses them.
#include <iterator>

#include "core/core.h"
#include "shell/shell.h"

namespace {

// Describes three dialogs as rows of number, kind, text, position and size, and hands them to the
// shell as templates. The Parameters template is fixed and used directly. The About and Help ones
// are fetched through functions that first set the one line depending on programEdition, so their
// tables are writable and shared by all calls. Each template refers to its table and takes the row
// count from it, so an added row is counted without further change.
constexpr int32_t noNumber = -1;

// Edition 2 takes the texts ending in 2; any other value of programEdition takes those ending in
// 3.
const char aboutVersion3[] = "Version 3.0";
const char aboutVersion2[] = "Version 2.0";
const char helpBanner3[] = "** Version 3 using SSE, SSE2 or 3DNow instructions when available **";
const char helpBanner2[] = "** Version 2 optimised for memory burst reading and using L2 cache **";

// The fields and lists start empty: WriteReadGraph fills them on dialogInit and finds them by the
// numbers given here. The 12 in the passes text is fixed, while the procedure checks against
// runSettings.maxPasses, so the two have to agree.
constexpr DialogControl parametersControls[] = {
    {100, controlText, "Passes each FFT", 5, 2, 94, 8},
    {101, controlText, "Minimum 1, Maximum 12", 8, 10, 110, 8},
    {controlPassesField, controlDigitsEdit, "", 110, 5, 32, 11},
    {102, controlText, "Maximum seconds per pass", 8, 26, 100, 8},
    {controlSecondsField, controlDigitsEdit, "", 110, 21, 32, 11},
    {103, controlText, "Minimum FFT Size K", 8, 37, 100, 8},
    {controlSmallestList, controlDropList, "", 110, 37, 32, 100},
    {104, controlText, "Maximum FFT Size K", 8, 53, 100, 8},
    {controlLargestList, controlDropList, "", 110, 53, 32, 100},
    {105, controlText, "Maximum msecs/K Scale ", 8, 75, 100, 8},
    {controlScaleList, controlDropList, "", 105, 75, 37, 100},
    {106, controlText, "Text Log File Name", 5, 107, 80, 8},
    {controlLogNameField, controlEdit, "", 80, 105, 62, 10},
    // Not the default button: Enter sends idOk, which the procedure ignores.
    {controlParametersOk, controlButton, "OK", 50, 160, 27, 15},
    {idCancel, controlButton, "Cancel", 85, 160, 27, 15},
};

// The About and Help dialogs differ between the editions in one line each:
// the row at this index, whose text AboutBoxTemplate and HelpTemplate set.
constexpr int aboutVersionRow = 1;
// Must follow the row order of helpControls: with a row inserted above the banner, HelpTemplate
// would overwrite that row's text instead.
constexpr int helpBannerRow = 0;

// Not const, because AboutBoxTemplate replaces the text of row 1; the version given here is only a
// starting value. The button is centred in the 200 units of the dialog: 84 + 32 / 2 = 100.
DialogControl aboutControls[] = {
    {noNumber, controlCentredText, "Windows Zyntrel Test", 0, 5, 200, 10},
    {noNumber, controlCentredText, aboutVersion3, 0, 20, 200, 9},
    {noNumber, controlIcon, "GenericIcon", 5, 5, 16, 16},
    {idOk, controlDefaultButton, "OK", 84, 71, 32, 14},
};

// One line every 10 units from the top, 250 x 8 units at x 20; the banner first.
DialogControl helpControls[] = {
    {noNumber, controlText, helpBanner3, 20, 0, 250, 8},
    {noNumber, controlText, "Text output goes to the file Zyntrel.txt. The program reads it", 20, 10, 250, 8},
    {noNumber, controlText, "to redisplay graphs, and its entries can be loaded to compare", 20, 20, 250, 8},
    {noNumber, controlText, "results. Graphs can be saved as BMP files.", 20, 30, 250, 8},
    {noNumber, controlText, "FFTs of 1K to 1024K points are calculated in single and in", 20, 40, 250, 8},
    {noNumber, controlText, "double precision, each up to 12 times (default 5). Running", 20, 50, 250, 8},
    {noNumber, controlText, "time is measured in milliseconds and the minimum is shown on", 20, 60, 250, 8},
    {noNumber, controlText, "the graph. Graphs plot milliseconds per K for each run, which", 20, 70, 250, 8},
    {noNumber, controlText, "rise as the FFTs grow, usually with a distinct step when the", 20, 80, 250, 8},
    {noNumber, controlText, "data becomes too large for a cache.", 20, 90, 250, 8},
    {noNumber, controlText, "Memory used is up to 28 times the single precision FFT size", 20, 100, 250, 8},
    {noNumber, controlText, "and 52 times the double precision size (at most 52 MB). At", 20, 110, 250, 8},
    {noNumber, controlText, "start-up the largest size is reduced for 32 MB, 16 MB and", 20, 120, 250, 8},
    {noNumber, controlText, "smaller memories.", 20, 130, 250, 8},
    {noNumber, controlText, "Variables sets the smallest and largest FFT sizes, the passes", 20, 140, 250, 8},
    {noNumber, controlText, "at each size and the milliseconds per K scale, so that graphs", 20, 150, 250, 8},
    {noNumber, controlText, "can be compared on one scale, and a maximum running time, with", 20, 160, 250, 8},
    {noNumber, controlText, "a warning and an option to cancel the following tests when", 20, 170, 250, 8},
    {noNumber, controlText, "that time might be exceeded at the next size.", 20, 180, 250, 8},
    {noNumber, controlText, "Besides Run, Variables and Exit, the menu offers Change Scale,", 20, 190, 250, 8},
    {noNumber, controlText, "Load From TXT Log, Load 2 Entries and Compare, Save as BMP and", 20, 200, 250, 8},
    {noNumber, controlText, "Re-View Graph (for when the graph has disappeared).", 20, 210, 250, 8},
    {noNumber, controlText, "Date and time, processor and speed, memory size and system", 20, 220, 250, 8},
    {noNumber, controlText, "version are shown on the graph and in the log. Several copies", 20, 230, 250, 8},
    {noNumber, controlText, "can run at once; a comparison can be saved in Compare2.txt.", 20, 240, 250, 8},
    {idOk, controlButton, "OK", 118, 252, 32, 15},
};

}  // namespace

// A const object at namespace scope is private to its file in C++ unless declared extern
// beforehand. The main window opens this template by name, so an included header has to keep that
// declaration.
const DialogTemplate parametersTemplate = {
    "DIALOG_21",
    " Zyntrel Parameters",
    100,
    10,
    150,
    190,
    "System",
    0,
    parametersControls,
    static_cast<int32_t>(std::size(parametersControls)),
};

const DialogTemplate* AboutBoxTemplate() {
    // Static, so the returned pointer stays valid after the call. The template itself never
    // changes; it points at aboutControls, where the text does.
    static const DialogTemplate aboutBox = {
        "AboutBox",
        " About Zyntrel",
        10,
        0,
        200,
        100,
        "System",
        0,
        aboutControls,
        static_cast<int32_t>(std::size(aboutControls)),
    };
    // Kept outside the static initialiser, which runs only on the first call, so that each call
    // follows the current programEdition.
    aboutControls[aboutVersionRow].text = programEdition == 2 ? aboutVersion2 : aboutVersion3;
    return &aboutBox;
}

const DialogTemplate* HelpTemplate() {
    // The last text row ends at 240 + 8 = 248 and the button spans 252 to 267, just inside the
    // height of 270. Another line of text needs the button moved down and the height raised.
    static const DialogTemplate help = {
        "DIALOG_44", " Help", 23, 0, 275, 270, "Helv", 8, helpControls, static_cast<int32_t>(std::size(helpControls)),
    };
    // Only the row's pointer is replaced; both banners have static storage, so it stays valid
    // while the dialog is open.
    helpControls[helpBannerRow].text = programEdition == 2 ? helpBanner2 : helpBanner3;
    return &help;
}

// shell/resources.cpp: the main window's class, menu, buttons and icon, as data.
#include <cstddef>
#include <iterator>

#include "shell/shell.h"

// The generated file of the icon's SVG bytes (embed_icon.cmake).
extern const char genericIconSvg[];
extern const size_t genericIconSvgBytes;

namespace {

constexpr MenuItem optionsItems[] = {
    {"&Parameters...", commandParameters},
    {"&Run FFT Tests...", commandRun},
    {"&Change Maximum ms/K Scale...", commandScale},
    {"&View Graph...", commandViewGraph},
    {"&Load Graph From .TXT Log...", commandLoad},
    {"&Load Two Logs and Compare...", commandCompare},
    {"&Save Graph As .BMP...", commandSaveImage},
    {"&Save Comparison As .TXT...", commandSaveComparison},
    {"&Exit...", commandExit},
};
constexpr MenuItem helpItems[] = {
    {"&About Zyntrel...", commandAbout},
    {"&Help....", commandHelp},
};
constexpr MenuPopup menuPopups[] = {
    {"  &Options", optionsItems, static_cast<int32_t>(std::size(optionsItems))},
    {"  &Help", helpItems, static_cast<int32_t>(std::size(helpItems))},
};

// One row at the bottom of the client area; the painter leaves the strip
// from x 379, y 364 to 387 to them.
constexpr int32_t buttonLeft = 380;
constexpr int32_t buttonTop = 365;
constexpr int32_t buttonWidth = 80;
constexpr int32_t buttonHeight = 22;

}  // namespace

const MenuTemplate GenericMenu = {"GenericMenu", menuPopups, static_cast<int32_t>(std::size(menuPopups))};

const ShellButton mainButtons[mainButtonCount] = {
    {"Variables", commandVariablesButton, buttonLeft, buttonTop, buttonWidth, buttonHeight},
    {"Exit", commandExitButton, buttonLeft + buttonWidth, buttonTop, buttonWidth, buttonHeight},
    {"Run", commandRunButton, buttonLeft + 2 * buttonWidth, buttonTop, buttonWidth, buttonHeight},
};

const IconResource GenericIcon = {"GenericIcon", genericIconSvg, genericIconSvgBytes};

const WindowClass mainWindowClass = {"Test", MainWindowProc, &GenericIcon, &GenericMenu};

// platform/choosers.h: the open and save file choosers (qt/).
#pragma once

#include <cstddef>
#include <cstdint>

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

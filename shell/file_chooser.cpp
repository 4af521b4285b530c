// shell/file_chooser.cpp: the open chooser for a text log and the save chooser for the image.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "shell/shell.h"

int32_t PickFileName(int32_t mode) {
    FileChooser chooser{};
    chooser.mode = mode;
    chooser.startFolder = runSettings.startDirectory;
    chooser.path = fileChoice.chosenPath;
    if (mode == chooseSave) {
        chooser.filterDescription = "File (*.bmp)";
        chooser.filterPattern = "*.bmp";
        snprintf(fileChoice.chosenPath, sizeof fileChoice.chosenPath, "%s", runSettings.imageFileName);
        chooser.pathSize = sizeof runSettings.imageFileName;  // the choice ends up there
    } else {
        chooser.filterDescription = "File (*.txt)";
        chooser.filterPattern = "*.txt";
        fileChoice.chosenPath[0] = '\0';
        chooser.pathSize = sizeof fileChoice.chosenPath;
    }
    int32_t chosen = PlatformChooseFile(&chooser);
    if (chosen < 0) {
        // Cut to its buffer, the path would name another file: choose nothing.
        char text[96];
        snprintf(text, sizeof text, "The path chosen is too long: at most %d characters fit",
                 static_cast<int32_t>(chooser.pathSize) - 1);
        PlatformMessageBox(text, "Path too long", mbOk | mbIconWarning, 0);
        ReturnToStartDirectory();
        chosen = 0;
    }
    // A cancelled save leaves the offered name in the buffer, so this keeps it.
    if (mode == chooseSave)
        snprintf(runSettings.imageFileName, sizeof runSettings.imageFileName, "%s", fileChoice.chosenPath);
    return chosen;
}

void TakeChosenName() {
    const char* slash = strrchr(fileChoice.chosenPath, '/');
    snprintf(fileChoice.chosenName, sizeof fileChoice.chosenName, "%.*s",
             static_cast<int>(sizeof fileChoice.chosenName - 1), slash ? slash + 1 : fileChoice.chosenPath);
}

// shell/about_dialog.cpp: the procedure of the About and Help dialogs.
#include "shell/shell.h"

// Escape and the close box send Cancel, which is not handled: only OK (or
// Enter, which presses it) closes these dialogs.
int32_t AboutDlgProc(PlatformDialog* dialog, int32_t message, int64_t param) {
    if (message == dialogInit) return 1;
    if (message == dialogCommand && CommandNumber(param) == idOk) {
        PlatformEndDialog(dialog, 1);
        return 1;
    }
    return 0;
}

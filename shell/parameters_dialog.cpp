// shell/parameters_dialog.cpp: the Parameters dialog: passes, time limit, size range, scale and log name.
//
// The three lists take effect the moment a selection changes, and Cancel does
// not undo them; the three fields take effect only with OK. The procedure
// keeps nothing between messages: everything lives in runSettings.
#include <cstdio>

#include "core/core.h"
#include "shell/shell.h"

namespace {

void FillLists(PlatformDialog* dialog) {
    char text[16];
    for (int32_t i = 0; i < runSettings.sizeCount; i++) {
        snprintf(text, sizeof text, "%4d", runSettings.sizeK[i]);
        PlatformListAdd(dialog, controlSmallestList, text);
        PlatformListAdd(dialog, controlLargestList, text);
    }
    PlatformListAdd(dialog, controlScaleList, "N/A");
    for (double choice : runSettings.scaleChoices) {
        PlatformFormatC(text, sizeof text, "%6.3f", choice);
        PlatformListAdd(dialog, controlScaleList, text);
    }
}

int32_t Open(PlatformDialog* dialog) {
    PlatformSetControlNumber(dialog, controlPassesField, static_cast<uint32_t>(runSettings.passes));
    PlatformSetControlNumber(dialog, controlSecondsField, static_cast<uint32_t>(runSettings.maxSeconds));
    FillLists(dialog);
    UpdateCombos(dialog, runSettings.minSizeIndex, runSettings.maxSizeIndex);
    PlatformSetControlText(dialog, controlLogNameField, runSettings.logFileName);
    return 1;
}

// A list without a selection (which the dialog never leaves) keeps the value.
int32_t SelectedOr(PlatformDialog* dialog, int32_t list, int32_t current) {
    int32_t selected = PlatformListSelection(dialog, list);
    return selected >= 0 ? selected : current;
}

int32_t SelectionChanged(PlatformDialog* dialog, int32_t control, int32_t minAtEntry, int32_t maxAtEntry) {
    int32_t smallest = minAtEntry, largest = maxAtEntry;
    if (control == controlScaleList) {
        runSettings.scaleIndex = SelectedOr(dialog, controlScaleList, runSettings.scaleIndex);
    } else if (control == controlSmallestList) {
        smallest = SelectedOr(dialog, controlSmallestList, minAtEntry);
        if (smallest != minAtEntry) ClearResults(runSettings.maxPasses);
    } else if (control == controlLargestList) {
        largest = SelectedOr(dialog, controlLargestList, maxAtEntry);
        if (largest != maxAtEntry) ClearResults(runSettings.maxPasses);
    }
    UpdateCombos(dialog, smallest, largest);
    return 0;
}

// Valid fields are stored even when another one is wrong; the results are
// cleared only when every field was valid and the passes changed.
int32_t Ok(PlatformDialog* dialog, int32_t passesAtEntry) {
    int32_t valid = 1, passesChanged = 0;
    char name[sizeof runSettings.logFileName];
    PlatformGetControlText(dialog, controlLogNameField, name, sizeof name);
    if (name[0] != '\0')
        snprintf(runSettings.logFileName, sizeof runSettings.logFileName, "%s", name);
    else
        valid = 0;
    uint32_t n = PlatformGetControlNumber(dialog, controlPassesField);
    if (n >= 1 && n <= static_cast<uint32_t>(runSettings.maxPasses)) {
        runSettings.passes = static_cast<int32_t>(n);
        passesChanged = runSettings.passes != passesAtEntry;
    } else {
        valid = 0;
    }
    // Read as a signed 32-bit number: beyond 2,147,483,647 is not above 0.
    int32_t s = static_cast<int32_t>(PlatformGetControlNumber(dialog, controlSecondsField));
    if (s > 0) {
        runSettings.maxSeconds = s;
        if (valid) {
            if (passesChanged) ClearResults(runSettings.maxPasses);
            PlatformEndDialog(dialog, 1);
            return 1;
        }
    }
    PlatformMessageBox(" Parameters wrong. Try again", "Error", mbOk | mbIconWarning, 0);
    PlatformEndDialog(dialog, 1);
    return 0;
}

}  // namespace

int32_t UpdateCombos(PlatformDialog* dialog, int32_t smallest, int32_t largest) {
    runSettings.minSizeIndex = smallest;
    runSettings.maxSizeIndex = largest;
    runSettings.graphScale = runSettings.scaleIndex >= 1 ? runSettings.scaleChoices[runSettings.scaleIndex - 1] : 0.0;
    if (smallest > largest) runSettings.maxSizeIndex = smallest;  // the range collapses; the smallest wins
    PlatformListSelect(dialog, controlSmallestList, runSettings.minSizeIndex);
    PlatformListSelect(dialog, controlLargestList, runSettings.maxSizeIndex);
    PlatformListSelect(dialog, controlScaleList, runSettings.scaleIndex);
    return 1;
}

int32_t WriteReadGraph(PlatformDialog* dialog, int32_t message, int64_t param) {
    // A run sets graphScale to 0.0 at every step: after it the list shows "N/A".
    if (runSettings.graphScale == 0.0) runSettings.scaleIndex = 0;
    int32_t passesAtEntry = runSettings.passes;
    int32_t minAtEntry = runSettings.minSizeIndex, maxAtEntry = runSettings.maxSizeIndex;

    if (message == dialogInit) return Open(dialog);
    if (message != dialogCommand) return 0;
    if (NotificationCode(param) == notifySelectionChanged)
        return SelectionChanged(dialog, CommandNumber(param), minAtEntry, maxAtEntry);
    switch (CommandNumber(param)) {
        case controlParametersOk: return Ok(dialog, passesAtEntry);
        case idCancel: PlatformEndDialog(dialog, 1); return 0;  // the fields are not read
        default: return 0;
    }
}

// fuzz/field_number_fuzz.cpp: the Parameters dialog's number fields over arbitrary bytes.
//
// Each input is the text of both the passes and the seconds field. The number
// a field reads as is checked against a reference reading of the digits as
// text, and the dialog's OK (the shell's own procedure, on a dialog of this
// file's own that holds the field texts and reads them as the desktop does)
// against what that number allows: passes 1 to 12, seconds above 0 read as a
// signed 32-bit number, the warning exactly when a field is refused.
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/core.h"
#include "fuzz/fuzz_check.h"
#include "platform/headless/headless.h"
#include "platform/qt/desktop.h"
#include "shell/shell.h"

// ---- the dialog: field texts, and the controls WriteReadGraph's OK works ----

struct PlatformDialog {
    std::string fieldText;  // of the passes and the seconds field
    int32_t ended;
};

static const char fuzzLogName[] = "fuzz.txt";

void PlatformSetControlText(PlatformDialog*, int32_t, const char*) {}
void PlatformSetControlNumber(PlatformDialog*, int32_t, uint32_t) {}
void PlatformGetControlText(PlatformDialog*, int32_t number, char* out, size_t size) {
    snprintf(out, size, "%s", number == controlLogNameField ? fuzzLogName : "");
}
uint32_t PlatformGetControlNumber(PlatformDialog* dialog, int32_t number) {
    if (number != controlPassesField && number != controlSecondsField) return 0;
    return DesktopFieldNumber(dialog->fieldText.data(), dialog->fieldText.size());
}
void PlatformListAdd(PlatformDialog*, int32_t, const char*) {}
void PlatformListSelect(PlatformDialog*, int32_t, int32_t) {}
int32_t PlatformListSelection(PlatformDialog*, int32_t) { return -1; }
void PlatformEndDialog(PlatformDialog* dialog, int32_t) { dialog->ended = 1; }

// ---- the reference reading -----------------------------------------------------

// Blanks around the digits dropped, leading zeros dropped, then compared as
// text with the largest 32-bit number: no arithmetic that could overflow.
static uint64_t ReferenceNumber(const std::string& text) {
    const char* blanks = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return 0;
    std::string digits = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    size_t nonZero = digits.find_first_not_of('0');
    if (nonZero == std::string::npos) return 0;
    digits.erase(0, nonZero);
    if (digits.size() > 10 || (digits.size() == 10 && digits > "4294967295")) return 0;
    return std::stoull(digits);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlatformDialog dialog{std::string(reinterpret_cast<const char*>(data), size), 0};
    uint64_t expected = ReferenceNumber(dialog.fieldText);
    uint32_t read = DesktopFieldNumber(dialog.fieldText.data(), dialog.fieldText.size());
    FUZZ_CHECK(read == expected);

    InitRunSettings();
    runSettings.passes = 5;
    runSettings.maxSeconds = 15;
    runState = {};
    HeadlessResetMessageBoxes();
    WriteReadGraph(&dialog, dialogCommand, CommandParam(controlParametersOk, 0));
    bool passesTaken = expected >= 1 && expected <= static_cast<uint64_t>(runSettings.maxPasses);
    bool secondsTaken = expected >= 1 && expected <= 2147483647u;
    FUZZ_CHECK(dialog.ended == 1);
    FUZZ_CHECK(runSettings.passes == (passesTaken ? static_cast<int32_t>(expected) : 5));
    FUZZ_CHECK(runSettings.maxSeconds == (secondsTaken ? static_cast<int32_t>(expected) : 15));
    size_t warnings = passesTaken && secondsTaken ? 0 : 1;
    FUZZ_CHECK(HeadlessMessageBoxes().size() == warnings);
    if (warnings) FUZZ_CHECK(HeadlessMessageBoxes()[0].text == " Parameters wrong. Try again");
    return 0;
}

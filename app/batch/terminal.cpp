// app/batch/terminal.cpp: Esc, Ctrl-C and questions on the terminal.
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "app/batch/batch.h"
#include "platform/headless/headless.h"

namespace {

struct TerminalState {
    bool raw = false;  // stdin is a terminal put into key-at-a-time mode
    termios saved{};
    LongAnswer longAnswer = LongAnswer::ask;
    bool (*pageOn)() = nullptr;
};
TerminalState ts;
volatile sig_atomic_t interrupts = 0;

void SetRaw(bool on) {
    if (!isatty(STDIN_FILENO)) return;
    if (!on) {
        tcsetattr(STDIN_FILENO, TCSANOW, &ts.saved);
        return;
    }
    termios t = ts.saved;
    t.c_lflag &= ~(ICANON | ECHO);  // ISIG stays: Ctrl-C still raises SIGINT
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

// Reads what was typed since the last look; an Esc byte is an Esc press.
void PollTerminal() {
    unsigned char bytes[64];
    ssize_t count;
    while ((count = read(STDIN_FILENO, bytes, sizeof bytes)) > 0)
        if (memchr(bytes, 0x1B, static_cast<size_t>(count))) HeadlessPressEsc();
}

// The first Ctrl-C ends the run after the current step, like Esc; a second
// one ends the program at once.
void OnInterrupt(int) {
    interrupts = interrupts + 1;
    if (interrupts == 1) {
        HeadlessPressEsc();
        return;
    }
    if (ts.raw) tcsetattr(STDIN_FILENO, TCSANOW, &ts.saved);
    _exit(exitCancelled);
}

bool IsTimeLimitQuestion(const HeadlessMessageBox& box) {
    return (box.style & 0xF) == mbOkCancel;
}

int32_t AskOnTerminal(const HeadlessMessageBox& box) {
    EndProgress();
    fprintf(stderr, "%s: %s [OK/cancel] ", box.caption.c_str(), box.text.c_str());
    fflush(stderr);
    if (ts.raw) SetRaw(false);
    char line[64];
    bool cancel = fgets(line, sizeof line, stdin) && (line[0] == 'c' || line[0] == 'C');
    if (ts.raw) SetRaw(true);
    return cancel ? idCancel : idOk;
}

int32_t Answer(const HeadlessMessageBox& box) {
    if ((box.style & 0xF) == mbYesNo) return !ts.pageOn || ts.pageOn() ? idYes : idNo;
    if (!IsTimeLimitQuestion(box)) {
        EndProgress();
        fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
        return idOk;
    }
    switch (ts.longAnswer) {
        case LongAnswer::ok:
            return idOk;
        case LongAnswer::cancel:
            return idCancel;
        case LongAnswer::ask:
            return isatty(STDIN_FILENO) ? AskOnTerminal(box) : idOk;
    }
    return idOk;
}

}  // namespace

void AnswerMessageBoxes(LongAnswer longAnswer, bool (*pageOn)()) {
    ts.longAnswer = longAnswer;
    ts.pageOn = pageOn;
    HeadlessSetAnswerer(Answer);
}

void InstallTerminal() {
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &ts.saved) == 0) {
        ts.raw = true;
        SetRaw(true);
        HeadlessSetEscPoller(PollTerminal);
    }
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

void RestoreTerminal() {
    if (ts.raw) SetRaw(false);
    ts.raw = false;
    HeadlessSetEscPoller(nullptr);
}

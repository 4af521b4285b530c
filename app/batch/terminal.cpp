// app/batch/terminal.cpp: Esc, Ctrl-C and questions on the terminal.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/batch/batch.h"
#include "core/core.h"
#include "platform/headless/headless.h"

namespace {

// How long the bytes after an ESC may take to arrive and still belong to
// one key; terminals send a key's sequence in one piece.
constexpr int escFollowMs = 50;

struct TerminalState {
    bool raw = false;  // stdin is a terminal put into key-at-a-time mode
    termios saved{};
    LongAnswer longAnswer = LongAnswer::ask;
    bool (*pageOn)() = nullptr;
    EscKeyReader keys;
};
TerminalState ts;
volatile sig_atomic_t interrupts = 0;
volatile sig_atomic_t endAtInterrupt = 0;
volatile sig_atomic_t rawForHandler = 0;  // ts.saved is to be put back on the way out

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

// Reads what was typed since the last look; each lone Esc is an Esc press.
// An ESC that ends what has arrived waits a moment for the rest of its key.
void PollTerminal() {
    unsigned char bytes[64];
    for (;;) {
        ssize_t count;
        while ((count = read(STDIN_FILENO, bytes, sizeof bytes)) > 0)
            for (int presses = EscKeysFeed(&ts.keys, bytes, static_cast<size_t>(count)); presses > 0; presses--)
                HeadlessPressEsc();
        if (!EscKeysPending(&ts.keys)) return;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, escFollowMs) <= 0) {
            if (EscKeysTimeOut(&ts.keys)) HeadlessPressEsc();
            return;
        }
    }
}

// The first Ctrl-C asks the run to end after the current step; a second one,
// or the first in a command with nothing to finish, ends the program at once.
void OnInterrupt(int) {
    interrupts = interrupts + 1;
    if (interrupts == 1 && !endAtInterrupt) return;
    if (rawForHandler) tcsetattr(STDIN_FILENO, TCSANOW, &ts.saved);
    _exit(exitCancelled);
}

bool IsTimeLimitQuestion(const HeadlessMessageBox& box) {
    return (box.style & 0xF) == mbOkCancel;
}

// The log reader's own outcomes; show and compare report them per file and entry.
bool IsReaderOutcome(const HeadlessMessageBox& box) {
    for (const char* text : {"Cannot open graph log file", "No graph found", "No more graphs found"})
        if (box.text == text) return true;
    return false;
}

int32_t AskOnTerminal(const HeadlessMessageBox& box) {
    fprintf(stderr, "%s: %s [OK/cancel] ", box.caption.c_str(), box.text.c_str());
    fflush(stderr);
    if (ts.raw) SetRaw(false);
    char line[64];
    bool cancel = fgets(line, sizeof line, stdin) && (line[0] == 'c' || line[0] == 'C');
    if (ts.raw) SetRaw(true);
    return cancel ? idCancel : idOk;
}

// One line on what was decided without asking, and why.
int32_t AnswerUnasked(const HeadlessMessageBox& box, bool skip, const char* why) {
    std::string next = box.text.substr(0, box.text.find('\n'));  // "Next tests likely to take >15 seconds"
    if (!next.empty() && next[0] >= 'A' && next[0] <= 'Z') next[0] = static_cast<char>(next[0] - 'A' + 'a');
    QString step = StepUnderWay();
    const char* precision = runState.phase == 2 ? "DP" : "SP";
    char seconds[32];
    PlatformFormatC(seconds, sizeof seconds, "%.1f", runState.lastSeconds);
    if (skip)
        fprintf(stderr, "%s: %s took %s s; %s: skipping the remaining %s sizes (%s)\n", box.caption.c_str(),
                qPrintable(step), seconds, next.c_str(), precision, why);
    else
        fprintf(stderr, "%s: %s took %s s; %s: going on (%s)\n", box.caption.c_str(), qPrintable(step), seconds,
                next.c_str(), why);
    fflush(stderr);
    return skip ? idCancel : idOk;
}

int32_t AnswerTimeLimit(const HeadlessMessageBox& box) {
    ShowProgressBeforeQuestion();
    switch (ts.longAnswer) {
        case LongAnswer::ok:
            return AnswerUnasked(box, false, "--yes");
        case LongAnswer::cancel:
            return AnswerUnasked(box, true, "--skip-long");
        case LongAnswer::ask:
            break;
    }
    if (isatty(STDIN_FILENO)) return AskOnTerminal(box);
    return AnswerUnasked(box, false, "no terminal to ask; --skip-long skips them");
}

int32_t Answer(const HeadlessMessageBox& box) {
    if ((box.style & 0xF) == mbYesNo) return !ts.pageOn || ts.pageOn() ? idYes : idNo;
    if (IsTimeLimitQuestion(box)) return AnswerTimeLimit(box);
    if (!(ts.pageOn && IsReaderOutcome(box))) {
        EndProgress();
        fprintf(stderr, "%s: %s\n", VisibleText(QByteArray::fromStdString(box.caption)).constData(),
                VisibleText(QByteArray::fromStdString(box.text)).constData());
    }
    return idOk;
}

}  // namespace

void AnswerMessageBoxes(LongAnswer longAnswer, bool (*pageOn)()) {
    ts.longAnswer = longAnswer;
    ts.pageOn = pageOn;
    HeadlessSetAnswerer(Answer);
}

void InstallInterruptHandler() {
    struct sigaction action {};
    // A program started with Ctrl-C ignored (a background job) keeps it so.
    if (sigaction(SIGINT, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    // One that arrived before this moment, held back by a blocked mask, comes now.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_UNBLOCK, &interrupt, nullptr);
}

bool Interrupted() { return interrupts > 0; }

void EndAtInterrupt() {
    endAtInterrupt = 1;
    if (interrupts > 0) _exit(exitCancelled);
}

void InstallTerminal() {
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &ts.saved) == 0) {
        ts.raw = true;
        rawForHandler = 1;
        SetRaw(true);
        HeadlessSetEscPoller(PollTerminal);
    }
}

void RestoreTerminal() {
    if (ts.raw) SetRaw(false);
    ts.raw = false;
    rawForHandler = 0;
    HeadlessSetEscPoller(nullptr);
}

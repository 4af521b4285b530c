// app/batch/questions.cpp: the program's message boxes answered on stderr and the terminal.
#include <cstdio>
#include <string>

#include "app/batch/batch.h"
#include "core/core.h"
#include "platform/headless/headless.h"

namespace {

// Answers the headless platform's message boxes in place of a window. AnswerMessageBoxes stores
// the choice for long steps and registers Answer, which prints an ordinary box as a notice and
// returns OK. An OK/Cancel box instead follows the stored choice, or asks when the choice is to
// ask and standard input is a terminal.
struct QuestionState {
    LongAnswer longAnswer = LongAnswer::ask;
};
QuestionState qs;

// The low four bits of a box style hold its button set; flags above them are masked off.
bool IsTimeLimitQuestion(const HeadlessMessageBox& box) { return (box.style & 0xF) == mbOkCancel; }

int32_t AskOnTerminal(const HeadlessMessageBox& box) {
    fprintf(stderr, "%s: %s [OK/cancel] ", box.caption.c_str(), box.text.c_str());
    fflush(stderr);
    SetQuestionMode(true);
    char line[64];
    // Only a leading c or C cancels: an empty line, other text or end of input counts as OK.
    bool cancel = fgets(line, sizeof line, stdin) && (line[0] == 'c' || line[0] == 'C');
    SetQuestionMode(false);
    return cancel ? idCancel : idOk;
}

// One line on what was decided without asking, and why.
int32_t AnswerUnasked(const HeadlessMessageBox& box, bool skip, const char* why) {
    std::string next = box.text.substr(0, box.text.find('\n'));  // "Next tests likely to take >15 seconds"
    // Lower-cased because the text continues a sentence after the step's time.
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
    // Comes before any answer is printed, so the finished step's line is shown and closed first.
    ShowProgressBeforeQuestion();
    switch (qs.longAnswer) {
        case LongAnswer::ok: return AnswerUnasked(box, false, "--yes");
        case LongAnswer::cancel: return AnswerUnasked(box, true, "--skip-long");
        case LongAnswer::ask: break;
    }
    if (PlatformIsTerminal(standardInput)) return AskOnTerminal(box);
    // Without a terminal the run goes on as if OK had been chosen, instead of waiting for input.
    return AnswerUnasked(box, false, "no terminal to ask; --skip-long skips them");
}

int32_t Answer(const HeadlessMessageBox& box) {
    if (IsTimeLimitQuestion(box)) return AnswerTimeLimit(box);
    EndProgress();
    fprintf(stderr, "%s: %s%s\n", VisibleText(QByteArray::fromStdString(box.caption)).constData(),
            VisibleText(QByteArray::fromStdString(box.text)).constData(),
            FileReasonAfter(box.text.c_str()).constData());
    return idOk;
}

}  // namespace

void AnswerMessageBoxes(LongAnswer longAnswer) {
    qs.longAnswer = longAnswer;
    HeadlessSetAnswerer(Answer);
}

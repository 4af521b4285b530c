// platform/headless/message_box.cpp: message boxes answered from a script and recorded.
#include <deque>

#include "platform/headless/headless.h"

namespace {

struct BoxState {
    std::deque<int32_t> script;
    HeadlessAnswerer answerer = nullptr;
    std::vector<HeadlessMessageBox> shown;
};
BoxState bs;

// Only the low four bits of the style choose the buttons; other flags are masked off.
int32_t FirstButton(uint32_t style) { return (style & 0xF) == mbYesNo ? idYes : idOk; }

}  // namespace

// Replaces any answers left over from an earlier script.
void HeadlessScriptAnswers(std::vector<int32_t> answers) { bs.script.assign(answers.begin(), answers.end()); }

void HeadlessSetAnswerer(HeadlessAnswerer answerer) { bs.answerer = answerer; }

const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes() { return bs.shown; }

// The answerer stays installed; passing null to HeadlessSetAnswerer brings back the first-button
// default.
void HeadlessResetMessageBoxes() {
    bs.script.clear();
    bs.shown.clear();
}

int32_t PlatformMessageBox(const char* text, const char* caption, uint32_t style, int32_t owned) {
    HeadlessMessageBox box{text, caption, style, owned, 0};
    if (!bs.script.empty()) {
        box.answer = bs.script.front();
        bs.script.pop_front();
    } else {
        // The answerer sees the box with answer still 0 and not yet recorded, so
        // HeadlessMessageBoxes() then ends at the previous box.
        box.answer = bs.answerer ? bs.answerer(box) : FirstButton(style);
    }
    bs.shown.push_back(box);
    return box.answer;
}

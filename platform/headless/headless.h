// platform/headless/headless.h: driving the headless platform from tests and the batch program.
//
// The headless platform has a main window without a display: its message
// queue holds what the program posts to it, message boxes answer from a
// script (or an answerer) and are recorded, and the Esc state is driven.
//
// Implemented features:
//   window.cpp       main window record, message queue, window procedure
//   message_box.cpp  scripted answers, the answerer, the record of boxes shown
//   esc_key.cpp      Esc presses (safe to call from a signal handler), poller
//   window_paint.cpp the window's drawing surface
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// ---- window.cpp ------------------------------------------------------------

// The main window's state, for assertions.
struct HeadlessWindow {
    int32_t created;
    int32_t shown;
    std::string title;
    int32_t clientWidth;  // 632 x 434: the client area of a 640 x 480 window
    int32_t clientHeight;
    WindowProcedure procedure;
};
const HeadlessWindow& HeadlessMainWindow();
void HeadlessSetClientSize(int32_t width, int32_t height);
// Makes the next main window creation fail.
void HeadlessFailWindowCreation();
// Queues a message for the main window. Waiting on an empty queue queues the
// quit message, since nothing else can ever arrive.
void HeadlessPostMessage(int32_t message, int64_t param);
void HeadlessPostQuit();
// Back to a fresh window and an empty queue.
void HeadlessResetWindow();

// ---- message_box.cpp ---------------------------------------------------------

struct HeadlessMessageBox {
    std::string text;
    std::string caption;
    uint32_t style;
    int32_t owned;
    int32_t answer;
};
// Answers for the next boxes, in order; once used up the answerer decides.
void HeadlessScriptAnswers(std::vector<int32_t> answers);
// Decides boxes that have no scripted answer; without one, the box gets its
// first button (OK or Yes).
using HeadlessAnswerer = int32_t (*)(const HeadlessMessageBox& box);
void HeadlessSetAnswerer(HeadlessAnswerer answerer);
// Every box shown since the last reset, oldest first.
const std::vector<HeadlessMessageBox>& HeadlessMessageBoxes();
void HeadlessResetMessageBoxes();

// ---- esc_key.cpp -------------------------------------------------------------

// One press of Esc: the key goes down now and comes up at the first reading
// of the state that finds it down. Async-signal-safe.
void HeadlessPressEsc();
// Called on every reading of the Esc state, so that the batch program can
// look at its terminal; may call HeadlessPressEsc.
void HeadlessSetEscPoller(void (*poller)());

// ---- window_paint.cpp --------------------------------------------------------

// The image of the latest window paint (null before the first paint).
GraphCanvas* HeadlessWindowCanvas();

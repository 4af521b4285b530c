// platform/qt/message_box.cpp: message boxes as QMessageBox.
//
// Implemented features:
//   - text, caption, the question, warning or information icon, and the
//     buttons OK, OK and Cancel, or Yes and No
//   - owned by the main window (centred over it) or not (centred on the
//     screen); both block the main window while open, since they run inside
//     one dispatch and the procedure must not be entered again meanwhile
//   - Enter presses the first button; Esc and the close box answer Cancel
//     where there is one and OK in a box with OK alone; a Yes and No box has
//     no Esc answer and ignores its close box, as a desktop's does
//   - scripted answers and a record of every box, for tests
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <deque>

#include "platform/qt/desktop.h"
#include "platform/qt/desktop_internal.h"

namespace {

struct BoxState {
    std::deque<int32_t> script;
    std::vector<DesktopMessageBox> shown;
};
BoxState bs;

// A Yes and No box must be answered with one of its buttons.
class AnswerRequired : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

QMessageBox::Icon BoxIcon(uint32_t style) {
    switch (style & 0xF0) {
        case mbIconQuestion: return QMessageBox::Question;
        case mbIconWarning: return QMessageBox::Warning;
        case mbIconInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

int32_t ShowBox(const char* text, const char* caption, uint32_t style, int32_t owned) {
    QMessageBox box(BoxIcon(style), QString::fromLocal8Bit(caption), QString::fromLocal8Bit(text),
                    QMessageBox::NoButton, owned ? DesktopMainWindow() : nullptr);
    QPushButton* first;
    AnswerRequired answerRequired;
    switch (style & 0xF) {
        case mbOkCancel:
            first = box.addButton(QMessageBox::Ok);
            box.setEscapeButton(box.addButton(QMessageBox::Cancel));
            break;
        case mbYesNo:
            first = box.addButton(QMessageBox::Yes);
            box.addButton(QMessageBox::No);
            box.installEventFilter(&answerRequired);
            break;
        default:
            first = box.addButton(QMessageBox::Ok);
            box.setEscapeButton(first);
            break;
    }
    box.setDefaultButton(first);
    DesktopModalScope modal;
    DesktopCallModalHookSoon(&box);
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
        case QMessageBox::Cancel: return idCancel;
        case QMessageBox::Yes: return idYes;
        case QMessageBox::No: return idNo;
        case QMessageBox::Ok: return idOk;
        default: return (style & 0xF) == mbOkCancel ? idCancel : (style & 0xF) == mbYesNo ? idNo : idOk;
    }
}

}  // namespace

void DesktopScriptAnswers(std::vector<int32_t> answers) { bs.script.assign(answers.begin(), answers.end()); }

const std::vector<DesktopMessageBox>& DesktopMessageBoxes() { return bs.shown; }

void DesktopResetMessageBoxes() {
    bs.script.clear();
    bs.shown.clear();
}

// The record is made before the box shows, so that a test hook sees it.
int32_t PlatformMessageBox(const char* text, const char* caption, uint32_t style, int32_t owned) {
    bs.shown.push_back({text ? text : "", caption ? caption : "", style, owned, 0});
    size_t index = bs.shown.size() - 1;
    int32_t answer;
    if (!bs.script.empty()) {
        answer = bs.script.front();
        bs.script.pop_front();
    } else {
        DesktopMessageBox copy = bs.shown[index];
        answer = ShowBox(copy.text.c_str(), copy.caption.c_str(), style, owned);
    }
    if (index < bs.shown.size()) bs.shown[index].answer = answer;
    return answer;
}

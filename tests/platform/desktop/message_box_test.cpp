// tests/platform/desktop/message_box_test.cpp: message boxes: texts, icons, buttons, owner, keys and answers.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include "tests/platform/desktop/desktop_fixture.h"

namespace {

// Qt::Key_unknown stands for the close box.
constexpr Qt::Key closeBox = Qt::Key_unknown;

// One row: a box of this style, the key pressed in it and the answer expected.
struct KeyCase {
    uint32_t style;
    Qt::Key key;
    int32_t answer;  // 0: the key does not answer; the box stays open
};

// Presses the key; a box still open afterwards is answered with its last
// button, which tells it apart from any answer the key could give.
int32_t AnswerWithKey(uint32_t style, Qt::Key key, bool* stayedOpen) {
    *stayedOpen = false;
    // The box runs inside PlatformMessageBox, so the caller's flag behind the pointer outlives the
    // hook.
    DesktopSetModalHook([key, stayedOpen](QWidget* modal) {
        if (key == closeBox)
            modal->close();
        else
            QTest::keyClick(modal, key);
        // A box that is no longer visible was answered by the key, and its answer is left as it
        // is.
        if (!modal->isVisible()) return;
        *stayedOpen = true;
        auto* box = static_cast<QMessageBox*>(modal);
        // Without this click PlatformMessageBox would not return. In a Yes/No box the last button
        // is No, so a key that does nothing ends as idNo with stayedOpen set.
        box->buttons().last()->click();
    });
    return PlatformMessageBox("Question", "Caption", style, 1);
}

}  // namespace

using MessageBox = DesktopTest;

TEST_F(MessageBox, EnterEscAndTheCloseBoxAnswerAsADesktopsBoxesDo) {
    // A box with only OK takes Esc and the close box as OK, and one with Cancel takes them as
    // Cancel. Yes/No has no button that means cancel, so both leave it open.
    const KeyCase cases[] = {
        {mbOk | mbIconWarning, Qt::Key_Return, idOk},
        {mbOk | mbIconWarning, Qt::Key_Escape, idOk},
        {mbOk | mbIconWarning, closeBox, idOk},
        {mbOkCancel | mbIconQuestion, Qt::Key_Return, idOk},
        {mbOkCancel | mbIconQuestion, Qt::Key_Escape, idCancel},
        {mbOkCancel | mbIconQuestion, closeBox, idCancel},
        {mbYesNo | mbIconQuestion, Qt::Key_Return, idYes},
        {mbYesNo | mbIconQuestion, Qt::Key_Escape, 0},
        {mbYesNo | mbIconQuestion, closeBox, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " key " << c.key);
        bool stayedOpen = false;
        int32_t answer = AnswerWithKey(c.style, c.key, &stayedOpen);
        // A row with answer 0 expects no answer from the key: the idNo then comes from the
        // helper's click, and stayedOpen tells it from a No given by the key.
        if (c.answer) {
            EXPECT_FALSE(stayedOpen);
            EXPECT_EQ(answer, c.answer);
        } else {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(answer, idNo);
        }
    }
}

TEST_F(MessageBox, ShowsTextCaptionIconAndButtonsOfTheStyle) {
    struct Look {
        uint32_t style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    const Look looks[] = {
        {mbOk | mbIconInformation, QMessageBox::Information, QMessageBox::Ok},
        {mbOk | mbIconWarning, QMessageBox::Warning, QMessageBox::Ok},
        {mbOkCancel | mbIconQuestion, QMessageBox::Question, QMessageBox::Ok | QMessageBox::Cancel},
        {mbYesNo | mbIconQuestion, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(testing::Message() << "style " << look.style);
        // Reset for each row, so a row whose hook did not run stops at the assertion. After the
        // call the pointer is only compared with null; text, icon and buttons are copied while the
        // box is open.
        QMessageBox* seen = nullptr;
        QString text, caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        DesktopSetModalHook([&](QWidget* modal) {
            seen = qobject_cast<QMessageBox*>(modal);
            text = seen->text();
            caption = seen->windowTitle();
            icon = seen->icon();
            buttons = seen->standardButtons();
            // Every style has a first button, so this click closes the box whatever the row. The
            // answer does not matter here.
            seen->buttons().first()->click();
        });
        PlatformMessageBox("Next tests likely to take >15 seconds\nContinue or Cancel next tests?",
                           "Test Time Too Long?", look.style, 1);
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(text, QString("Next tests likely to take >15 seconds\nContinue or Cancel next tests?"));
        EXPECT_EQ(caption, QString("Test Time Too Long?"));
        EXPECT_EQ(icon, look.icon);
        EXPECT_EQ(buttons, look.buttons);
    }
}

TEST_F(MessageBox, AnOwnedBoxBelongsToTheMainWindowAndAnUnownedOneToNone) {
    for (int32_t owned : {1, 0}) {
        // A value that is neither null nor the main window, so the null expected of an unowned box
        // must have come from the hook. It is compared but never dereferenced.
        QWidget* parent = reinterpret_cast<QWidget*>(1);
        Qt::WindowModality modality = Qt::NonModal;
        DesktopSetModalHook([&](QWidget* modal) {
            parent = modal->parentWidget();
            modality = modal->windowModality();
            QTest::keyClick(modal, Qt::Key_Return);
        });
        PlatformMessageBox("Text", "Caption", mbOk, owned);
        EXPECT_EQ(parent, owned ? static_cast<QWidget*>(DesktopMainWindow()) : nullptr);
        // Either way the main window waits: the box runs inside one dispatch.
        EXPECT_EQ(modality, Qt::ApplicationModal);
    }
}

TEST_F(MessageBox, ScriptedAnswersShowNothingAndEveryBoxIsRecorded) {
    bool shown = false;
    DesktopSetModalHook([&](QWidget* modal) {
        shown = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // One answer for two boxes: the first uses it up and is not shown, and the second has to open
    // and is answered by the hook's Esc.
    DesktopScriptAnswers({idCancel});
    EXPECT_EQ(PlatformMessageBox("One", "First", mbOkCancel | mbIconQuestion, 1), idCancel);
    EXPECT_FALSE(shown);
    EXPECT_EQ(PlatformMessageBox("Two", "Second", mbOkCancel, 0), idCancel);
    EXPECT_TRUE(shown);
    const std::vector<DesktopMessageBox>& boxes = DesktopMessageBoxes();
    // Both boxes are recorded, the scripted one and the shown one. The assertion stops the test
    // before the list is indexed if one is missing.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "One");
    EXPECT_EQ(boxes[0].caption, "First");
    EXPECT_EQ(boxes[0].style, mbOkCancel | mbIconQuestion);
    EXPECT_EQ(boxes[0].owned, 1);
    EXPECT_EQ(boxes[1].owned, 0);
    EXPECT_EQ(boxes[1].answer, idCancel);
}

// The procedure is not entered while a box is open: what the window hears
// meanwhile waits for the run loop.
TEST_F(MessageBox, MessagesWaitUntilTheBoxIsAnswered) {
    // The resize and the click happen while the box is open. Return has to come last, as it
    // answers the box and ends the call.
    DesktopSetModalHook([](QWidget* modal) {
        DesktopMainWindow()->resize(650, 500);
        QTest::mouseClick(DesktopButton(buttonA), Qt::LeftButton);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    PlatformMessageBox("Text", "Caption", mbOk, 1);
    // Checked before Serve: neither the resize nor the click has reached the procedure, though
    // both were made before the box closed.
    EXPECT_TRUE(received.empty());
    Serve();
    EXPECT_EQ(Commands(), std::vector<int32_t>{buttonA});
    // The one paint is that of the resize; closing the box adds none.
    EXPECT_EQ(Count(windowPaint), 1);
}

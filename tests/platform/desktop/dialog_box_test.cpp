// tests/platform/desktop/dialog_box_test.cpp: dialogs from templates: units, controls, messages, keys.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <iterator>

#include "tests/platform/desktop/desktop_fixture.h"

namespace {

// Runs modal dialogs made from two templates and checks their geometry, focus, commands and texts.
// RunDialog publishes the test's Script, installs the test's steps as the modal hook and blocks in
// PlatformDialogBox. ScriptedProcedure runs the script's init before the dialog shows, then
// records each command and ends the dialog on one listed in endOn. The steps run while the dialog
// is open, so they must finish by sending such a command, unless init has already ended the
// dialog; otherwise RunDialog does not return.
constexpr int32_t passesField = 10, nameField = 11, sizeList = 12, firstButton = 20, secondButton = 21,
                  defaultButton = 30;

// Positions and sizes are in dialog units, not pixels. There is no default button here, which the
// Enter cases rely on, and the texts and the icon stand before the first field, which the focus
// test relies on.
const DialogControl plainControls[] = {
    {100, controlText, "Passes each FFT", 5, 2, 94, 8},      {101, controlCentredText, "Centred", 0, 12, 150, 8},
    {102, controlIcon, "TestIcon", 5, 30, 16, 16},           {passesField, controlDigitsEdit, "", 110, 5, 32, 11},
    {nameField, controlEdit, "Zyntrel.txt", 80, 25, 62, 10}, {sizeList, controlDropList, "", 110, 40, 32, 100},
    {firstButton, controlButton, "First", 10, 160, 27, 15},  {secondButton, controlButton, "Second", 50, 160, 27, 15},
};
const DialogTemplate plain = {"Plain",       " Plain Dialog",
                              100,           10,
                              150,           190,
                              "System",      0,
                              plainControls, static_cast<int32_t>(std::size(plainControls))};

const DialogControl withDefaultControls[] = {
    {nameField, controlEdit, "", 10, 10, 60, 10},
    {defaultButton, controlDefaultButton, "OK", 84, 71, 32, 14},
};
// The closing 2 is the number of entries in withDefaultControls and has to change with them.
const DialogTemplate withDefault = {"WithDefault", " Default", 10, 0, 200, 100, "Helv", 8, withDefaultControls, 2};

// The procedure of the dialog under test: records the commands, runs the
// test's own steps at initialisation, and ends the dialog on a command
// listed in endOn.
struct Script {
    std::function<void(PlatformDialog*)> init;
    // Compared with the command number alone. By default Escape or the close box ends the dialog.
    std::vector<int32_t> endOn{idCancel};
    // The whole parameters, so a notification code in them can be checked too.
    std::vector<int64_t> commands;
    // Starts as true so that a dialog whose initialisation message does not arrive fails the check
    // for false.
    bool visibleAtInit = true;
};
// Points to a Script owned by the running test and is set only during RunDialog; ScriptedProcedure
// uses it without a null check.
Script* script = nullptr;

int32_t ScriptedProcedure(PlatformDialog* dialog, int32_t message, int64_t param) {
    if (message == dialogInit) {
        script->visibleAtInit = DesktopDialogWidget(dialog)->isVisible();
        // The dialog already counts as the open one during initialisation, though it is not
        // visible yet.
        EXPECT_EQ(DesktopOpenDialog(), dialog);
        if (script->init) script->init(dialog);
        return 1;
    }
    script->commands.push_back(param);
    for (int32_t end : script->endOn)
        if (CommandNumber(param) == end) PlatformEndDialog(dialog, CommandNumber(param));
    return 1;
}

int32_t RunDialog(const DialogTemplate* dialogTemplate, Script& s, std::function<void(QDialog*)> drive) {
    script = &s;
    // The hook keeps its own copy of drive. What the test's lambda captures by reference stays
    // valid, since the hook runs inside the blocking call below.
    DesktopSetModalHook([drive](QWidget* modal) { drive(static_cast<QDialog*>(modal)); });
    int32_t result = PlatformDialogBox(dialogTemplate, ScriptedProcedure);
    script = nullptr;
    return result;
}

// Works only while a dialog is open, so tests call it from their drive steps.
QWidget* Control(int32_t number) { return DesktopDialogControl(DesktopOpenDialog(), number); }

}  // namespace

using DialogBox = DesktopTest;

// A dialog unit is a quarter of the base width and an eighth of the base height: 8 / 4 and 16 / 8
// give 2 by 2 pixels for the System font, 6 / 4 and 12 / 8 give 1.5 by 1.5 for the other.
TEST_F(DialogBox, DialogUnitsComeFromTheFontsCellsTwoByTwoPixelsForTheSystemFont) {
    int32_t baseX = 0, baseY = 0;
    DesktopDialogBaseUnits(&plain, &baseX, &baseY);
    EXPECT_EQ(baseX, 8);
    EXPECT_EQ(baseY, 16);
    DesktopDialogBaseUnits(&withDefault, &baseX, &baseY);
    EXPECT_EQ(baseX, 6);
    EXPECT_EQ(baseY, 12);
}

TEST_F(DialogBox, ControlsAndTheDialogSitAtTheirTemplatePositions) {
    Script s;
    QRect label, edit, icon, dialogArea;
    QString caption;
    // The template's 100, 10 is doubled to 200, 20 and counts from the main window's client area,
    // not from the screen's corner.
    QPoint expectedOrigin = DesktopClientArea()->mapToGlobal(QPoint(200, 20));
    RunDialog(&plain, s, [&](QDialog* dialog) {
        // Geometry is copied out here because the controls can be looked up only while the dialog
        // is open. The label's 5, 2, 94, 8 becomes 10, 4, 188, 16.
        label = Control(100)->geometry();
        edit = Control(passesField)->geometry();
        icon = Control(102)->geometry();
        dialogArea = dialog->geometry();
        caption = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(label, QRect(10, 4, 188, 16));
    EXPECT_EQ(edit, QRect(220, 10, 64, 22));
    EXPECT_EQ(icon, QRect(10, 60, 32, 32));
    EXPECT_EQ(dialogArea, QRect(expectedOrigin, QSize(300, 380)));
    EXPECT_EQ(caption, QString(" Plain Dialog"));
}

TEST_F(DialogBox, InitialisationComesBeforeTheDialogShowsAndTheFocusGoesToTheFirstFocusableControl) {
    Script s;
    bool focusOnPasses = false;
    RunDialog(&plain, s, [&](QDialog* dialog) {
        focusOnPasses = dialog->focusWidget() == Control(passesField);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(s.visibleAtInit);
    EXPECT_TRUE(focusOnPasses);
    EXPECT_EQ(DesktopOpenDialog(), nullptr);
}

TEST_F(DialogBox, ButtonsAndKeysSendTheirCommands) {
    struct Case {
        const char* what;
        const DialogTemplate* dialogTemplate;
        std::function<void(QDialog*)> drive;
        // Serves as the expected result and as the command that ends the dialog.
        int32_t command;
    };
    const Case cases[] = {
        {"click", &plain, [](QDialog*) { QTest::mouseClick(Control(secondButton), Qt::LeftButton); }, secondButton},
        {"Enter without a default button", &plain,
         [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Return); }, idOk},
        {"Enter with one", &withDefault, [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Enter); },
         defaultButton},
        {"Enter on a focused button", &withDefault,
         [](QDialog*) {
             Control(defaultButton)->setFocus();
             QTest::keyClick(Control(defaultButton), Qt::Key_Return);
         },
         defaultButton},
        {"Enter on a focused plain button", &plain,
         [](QDialog*) {
             // Shows that the focused button wins: with the focus on the field, the same key in
             // this dialog sends idOk.
             Control(firstButton)->setFocus();
             QTest::keyClick(Control(firstButton), Qt::Key_Return);
         },
         firstButton},
        {"Escape", &plain, [](QDialog* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Escape); }, idCancel},
        {"close box", &plain, [](QDialog* d) { d->close(); }, idCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Script s;
        s.endOn = {c.command};
        EXPECT_EQ(RunDialog(c.dialogTemplate, s, c.drive), c.command);
        // One entry only, so a key or click that reached the procedure twice would fail even
        // though the dialog ended with the right result.
        ASSERT_EQ(s.commands.size(), 1u);
        EXPECT_EQ(s.commands[0], CommandParam(c.command, 0));
    }
}

// A procedure that does not end the dialog keeps it open, Escape or not.
TEST_F(DialogBox, OnlyTheProcedureEndsTheDialog) {
    Script s;
    // Cancel is left out on purpose: Escape and the close box still send it, but the dialog has to
    // stay until First is clicked.
    s.endOn = {firstButton};
    bool openAfterEscape = false, openAfterClose = false;
    int32_t result = RunDialog(&plain, s, [&](QDialog* dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        openAfterEscape = dialog->isVisible();
        dialog->close();
        openAfterClose = dialog->isVisible();
        QTest::mouseClick(Control(firstButton), Qt::LeftButton);
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(result, firstButton);
    EXPECT_EQ(s.commands, (std::vector<int64_t>{idCancel, idCancel, firstButton}));
}

TEST_F(DialogBox, EndedDuringInitialisationItNeverShows) {
    Script s;
    // The value passed to PlatformEndDialog becomes the result of PlatformDialogBox. The modal
    // hook is not called in this case, so no drive steps are needed to close the dialog.
    s.init = [](PlatformDialog* dialog) { PlatformEndDialog(dialog, 42); };
    bool shown = false;
    EXPECT_EQ(RunDialog(&plain, s, [&](QDialog*) { shown = true; }), 42);
    EXPECT_FALSE(shown);
}

// A person's choice notifies; the procedure's own selecting does not.
TEST_F(DialogBox, DropListsNotifyASelectionAPersonMakes) {
    Script s;
    s.init = [](PlatformDialog* dialog) {
        for (const char* size : {"   1", "   2", "   4"}) PlatformListAdd(dialog, sizeList, size);
        PlatformListSelect(dialog, sizeList, 1);
    };
    // -2 is no answer the list gives here, while -1 means no selection; a step that did not run
    // thus shows up.
    int32_t afterKey = -2, afterNone = -2, afterOutside = -2;
    QString shown;
    RunDialog(&plain, s, [&](QDialog* dialog) {
        PlatformDialog* open = DesktopOpenDialog();
        shown = static_cast<QComboBox*>(Control(sizeList))->currentText();
        // Moves from index 1, chosen in init, to index 2, as a person would with the keyboard.
        QTest::keyClick(Control(sizeList), Qt::Key_Down);
        afterKey = PlatformListSelection(open, sizeList);
        PlatformListSelect(open, sizeList, -1);
        afterNone = PlatformListSelection(open, sizeList);
        // Indexes 0 to 2 exist, so 3 is the first one outside; nothing is selected afterwards.
        PlatformListSelect(open, sizeList, 3);
        afterOutside = PlatformListSelection(open, sizeList);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(shown, QString("   2"));
    EXPECT_EQ(afterKey, 2);
    EXPECT_EQ(afterNone, -1);
    EXPECT_EQ(afterOutside, -1);
    // The three calls of PlatformListSelect leave no trace here; the single notification comes
    // from the Down key.
    EXPECT_EQ(s.commands, (std::vector<int64_t>{CommandParam(sizeList, notifySelectionChanged), idCancel}));
}

TEST_F(DialogBox, DigitsFieldsRefuseOtherCharactersAndAlignRight) {
    Script s;
    QString typed;
    Qt::Alignment alignment;
    RunDialog(&plain, s, [&](QDialog* dialog) {
        auto* field = static_cast<QLineEdit*>(Control(passesField));
        // Refused characters are dropped one by one and typing goes on after them, so the digits
        // 1, 2 and 3 all arrive.
        QTest::keyClicks(field, "1-2a 3");
        typed = field->text();
        alignment = field->alignment();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(typed, QString("123"));
    EXPECT_TRUE(alignment & Qt::AlignRight);
}

TEST_F(DialogBox, NumbersReadAsUnsignedDecimalsAndZeroWhenNotOne) {
    // Blanks around a number are accepted, blanks inside are not. 4294967296 would give 0 by
    // wrapping to 32 bits as well; the twenty nines would not, so they show that too large a
    // number is refused.
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 0},
        {"0", 0},
        {"12", 12},
        {" 7 ", 7},
        {"4294967295", 4294967295u},
        {"4294967296", 0},
        {"99999999999999999999", 0},
        {"12a", 0},
        {"-3", 0},
        {"3 4", 0},
    };
    Script s;
    s.init = [&](PlatformDialog* dialog) {
        for (auto& [text, value] : cases) {
            PlatformSetControlText(dialog, passesField, text);
            EXPECT_EQ(PlatformGetControlNumber(dialog, passesField), value) << '"' << text << '"';
        }
        // The largest value has its top bit set, so writing it as a signed number would show -1.
        PlatformSetControlNumber(dialog, passesField, 4294967295u);
        char text[16];
        PlatformGetControlText(dialog, passesField, text, sizeof text);
        EXPECT_STREQ(text, "4294967295");
        // Ending here, before the dialog shows, lets the test pass empty drive steps to RunDialog.
        PlatformEndDialog(dialog, 0);
    };
    RunDialog(&plain, s, [](QDialog*) {});
}

// Cut to size - 1 bytes, never in the middle of a character.
TEST_F(DialogBox, TextsReadAreCutToTheirBuffer) {
    Script s;
    s.init = [](PlatformDialog* dialog) {
        char out[4];
        PlatformGetControlText(dialog, nameField, out, sizeof out);
        EXPECT_STREQ(out, "Zyn");
        // The last character takes two bytes in UTF-8. Three bytes would fit before the
        // terminator, but the third is only half of that character, so the text stops after "ab".
        PlatformSetControlText(dialog, nameField, "ab\xC3\xA9");
        PlatformGetControlText(dialog, nameField, out, sizeof out);
        EXPECT_STREQ(out, "ab");
        // Control 100 is a static text: labels are read and cut in the same way as fields.
        PlatformGetControlText(dialog, 100, out, sizeof out);
        EXPECT_STREQ(out, "Pas");
        PlatformEndDialog(dialog, 0);
    };
    RunDialog(&plain, s, [](QDialog*) {});
}

TEST_F(DialogBox, ADialogThatCannotBeMadeGivesMinusOne) {
    // Called without RunDialog, so script is null; the -1 has to come back without the procedure
    // being called.
    EXPECT_EQ(PlatformDialogBox(nullptr, ScriptedProcedure), -1);
}

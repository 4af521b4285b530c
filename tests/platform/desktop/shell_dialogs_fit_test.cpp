// tests/platform/desktop/shell_dialogs_fit_test.cpp: every text of the shell's dialogs wholly visible at 96 dpi.
//
// The dialogs are the shell's own templates with their own procedures, so the
// lists hold the items the procedure puts in them.
#include <QDialog>
#include <QScreen>

#include "core/core.h"
#include "shell/shell.h"
#include "tests/platform/desktop/desktop_fixture.h"
#include "tests/platform/desktop/text_fit.h"

namespace {

std::vector<std::string> CutTextsOf(const DialogTemplate* dialogTemplate, DialogProcedure procedure) {
    std::vector<std::string> cut{"the dialog did not open"};
    DesktopSetModalHook([&](QWidget* modal) {
        cut = TextsNotWhollyVisible(static_cast<QDialog*>(modal));
        PlatformEndDialog(DesktopOpenDialog(), 0);
    });
    PlatformDialogBox(dialogTemplate, procedure);
    return cut;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

}  // namespace

using ShellDialogs = DesktopTest;

TEST_F(ShellDialogs, EveryTextIsWhollyVisibleInBothEditions) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 96);
    for (int32_t edition : {3, 2}) {
        SCOPED_TRACE(testing::Message() << "edition " << edition);
        programEdition = edition;
        InitRunSettings();
        std::vector<std::string> parameters = CutTextsOf(&parametersTemplate, WriteReadGraph);
        EXPECT_TRUE(parameters.empty()) << "DIALOG_21:\n" << Lines(parameters);
        std::vector<std::string> about = CutTextsOf(AboutBoxTemplate(), AboutDlgProc);
        EXPECT_TRUE(about.empty()) << "AboutBox:\n" << Lines(about);
        std::vector<std::string> help = CutTextsOf(HelpTemplate(), AboutDlgProc);
        EXPECT_TRUE(help.empty()) << "DIALOG_44:\n" << Lines(help);
    }
    programEdition = 3;
}

// The measure finds what does not fit: a text too long for its box, a list
// too narrow for its items, a button outside its dialog.
TEST_F(ShellDialogs, TheMeasureFindsTextsThatAreCut) {
    static const DialogControl controls[] = {
        {1, controlText, "Maximum seconds per pass", 5, 2, 60, 8},
        {2, controlDropList, "", 5, 20, 20, 60},
        {3, controlButton, "OK", 90, 10, 30, 14},
    };
    static const DialogTemplate narrow = {"Narrow", "Narrow", 0, 0, 100, 40, "System", 0, controls, 3};
    std::vector<std::string> cut = CutTextsOf(&narrow, [](PlatformDialog* dialog, int32_t message, int64_t) -> int32_t {
        if (message == dialogInit) PlatformListAdd(dialog, 2, "1024");
        return 1;
    });
    ASSERT_EQ(cut.size(), 3u) << Lines(cut);
    EXPECT_NE(cut[0].find("Maximum seconds per pass"), std::string::npos);
    EXPECT_NE(cut[1].find("outside the dialog"), std::string::npos);
    EXPECT_NE(cut[2].find("1024"), std::string::npos);
}

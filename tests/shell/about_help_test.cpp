// tests/shell/about_help_test.cpp: the About and Help dialogs of both editions: their texts, and only OK or Enter closes them.
#include <QLabel>

#include "tests/shell/dialog_driver.h"
#include "tests/shell/shell_fixture.h"

namespace {

// Opens the About and Help dialogs in each edition and checks their caption, their label texts and
// which actions close them. Each case supplies a command and an edition; the handler given to
// OnDialog inspects the dialog and tries to close it, and the test body checks the recorded
// results once the shell is idle. The handler has to be in place before the command is clicked.
struct BoxCase {
    const char* name;
    int32_t command;
    int32_t edition;
    const char* caption;
    const char* editionLine;  // the one text that differs between the editions
    bool closeWithEnter;      // else the OK button
};
// GoogleTest finds this overload by argument type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class AboutAndHelp : public ShellTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(AboutAndHelp, ShowTheEditionsTextsAndCloseOnlyWithOk) {
    const BoxCase& c = GetParam();
    programEdition = c.edition;
    // All start false, so the test also fails if the handler never runs.
    bool openAfterEscape = false, openAfterCloseBox = false, closedByOk = false;
    std::vector<std::string> texts;
    OnDialog([&](PlatformDialog* d) {
        QDialog* dialog = DesktopDialogWidget(d);
        EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) continue;  // the icon
            texts.push_back(label->text().toStdString());
            // wholly visible in its box
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                << label->text().toStdString();
        }
        // QDialog normally closes on Escape and on close(), so visibility is recorded after each;
        // had either closed it, closedByOk would prove nothing about OK.
        QTest::keyClick(dialog, Qt::Key_Escape);
        openAfterEscape = dialog->isVisible();
        dialog->close();
        openAfterCloseBox = dialog->isVisible();
        if (c.closeWithEnter)
            QTest::keyClick(dialog, Qt::Key_Return);
        else
            Press(d, idOk);
        closedByOk = !dialog->isVisible();
    });
    Click(c.command);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(openAfterEscape);
    EXPECT_TRUE(openAfterCloseBox);
    EXPECT_TRUE(closedByOk);
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.editionLine), texts.end()) << c.editionLine;
    // Searching for "Version 3" in edition 2 catches both the "Version 3.0" line and the longer
    // banner, since it matches anywhere in a label.
    const char* otherEdition = c.edition == 2 ? "3" : "2";
    for (const std::string& text : texts)
        EXPECT_EQ(text.find(std::string("Version ") + otherEdition), std::string::npos);
}

const char kBanner3[] = "** Version 3 using SSE, SSE2 or 3DNow instructions when available **";
const char kBanner2[] = "** Version 2 optimised for memory burst reading and using L2 cache **";

// The closing ways are crossed: each dialog, and each edition, is closed once with Enter and once
// with the button.
INSTANTIATE_TEST_SUITE_P(Editions, AboutAndHelp,
                         ::testing::Values(BoxCase{"About3", commandAbout, 3, " About Zyntrel", "Version 3.0", false},
                                           BoxCase{"About2", commandAbout, 2, " About Zyntrel", "Version 2.0", true},
                                           BoxCase{"Help3", commandHelp, 3, " Help", kBanner3, true},
                                           BoxCase{"Help2", commandHelp, 2, " Help", kBanner2, false}),
                         CaseName());

}  // namespace

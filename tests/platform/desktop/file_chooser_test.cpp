// tests/platform/desktop/file_chooser_test.cpp: the open and save choosers: options, lengths, current directory.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/platform/desktop/desktop_fixture.h"

namespace {

// Runs the chooser on a temporary start folder. An open choice changes the current directory of
// the whole process, so SetUp notes the directory and TearDown puts it back. A test sets its
// scripted choices or its modal hook first, then calls Choose, then looks at the result, at path
// and at the current directory.
class FileChooserTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        start = folder.path().toStdString();
        kept = QDir::currentPath();
    }
    void TearDown() override {
        // Without this a later test in the same process would start in a folder that QTemporaryDir
        // removes together with the fixture.
        QDir::setCurrent(kept);
        DesktopTest::TearDown();
    }

    // The path buffer goes both ways: it holds the offered name on entry and the chosen path on
    // success. pathSize is the capacity the chooser is told, terminating null included, and not
    // the real size of the array. The tests expect 1 for a choice, 0 for a cancel or a folder that
    // cannot be entered, and -1 for a path that does not fit.
    int32_t Choose(int32_t mode, const char* offered, size_t pathSize) {
        snprintf(path, sizeof path, "%s", offered);
        FileChooser chooser{mode,
                            mode == chooseSave ? "File (*.bmp)" : "File (*.txt)",
                            mode == chooseSave ? "*.bmp" : "*.txt",
                            start.c_str(),
                            path,
                            pathSize};
        return PlatformChooseFile(&chooser);
    }

    // A folder below the start folder whose path has `length` characters.
    std::string FolderOfLength(size_t length) {
        // Folder names are kept to about 100 characters because file systems limit a single name,
        // often to 255. With 20 characters here and a length of 253, the loop grows the path to
        // 121, 222 and then 253. The length must exceed that of the start folder and its slash by
        // at least one, or the resize would cut into the start path.
        std::string p = start + "/";
        while (p.size() + 1 < length) p += std::string(std::min<size_t>(100, length - p.size() - 1), 'd') + "/";
        // The loop ends either at the full length with a trailing slash or one character short of
        // it. The resize adds the missing character in the second case, and the 'e' then replaces
        // the slash or the added null, so the path always ends in a folder name.
        p.resize(length);
        p.back() = 'e';
        std::filesystem::create_directories(p);
        return p;
    }

    QTemporaryDir folder;
    std::string start;
    QString kept;
    // Larger than the capacities given to Choose, 256 and 260, so the limit under test is pathSize
    // and not the array.
    char path[300];
};

}  // namespace

TEST_F(FileChooserTest, AnOpenChoiceMakesItsFolderCurrent) {
    // Only the folder is made, since the chooser has to enter it. The file itself does not exist,
    // and the choice is accepted all the same.
    std::filesystem::create_directories(start + "/logs");
    DesktopScriptChoices({start + "/logs/Zyntrel.txt"});
    EXPECT_EQ(Choose(chooseOpen, "", 260), 1);
    EXPECT_STREQ(path, (start + "/logs/Zyntrel.txt").c_str());
    // The temporary path may run through a symbolic link, which the current directory reports
    // resolved, so the expected path is resolved too.
    EXPECT_EQ(QDir::currentPath().toStdString(), std::filesystem::canonical(start + "/logs").string());
    ASSERT_EQ(DesktopChooserRequests().size(), 1u);
    const DesktopChooserRequest& request = DesktopChooserRequests()[0];
    EXPECT_EQ(request.mode, chooseOpen);
    EXPECT_EQ(request.filterDescription, "File (*.txt)");
    EXPECT_EQ(request.filterPattern, "*.txt");
    EXPECT_EQ(request.startFolder, start);
    EXPECT_EQ(request.offeredName, "");
}

TEST_F(FileChooserTest, ASaveChoiceLeavesTheCurrentDirectoryAndANameIsTakenInTheStartFolder) {
    DesktopScriptChoices({"graph.bmp"});
    EXPECT_EQ(Choose(chooseSave, "Zyntrel.bmp", 256), 1);
    EXPECT_STREQ(path, (start + "/graph.bmp").c_str());
    EXPECT_EQ(QDir::currentPath(), kept);
    EXPECT_EQ(DesktopChooserRequests()[0].offeredName, "Zyntrel.bmp");
}

TEST_F(FileChooserTest, CancelChoosesNothing) {
    // An empty optional is a scripted cancel.
    DesktopScriptChoices({std::nullopt});
    EXPECT_EQ(Choose(chooseSave, "Zyntrel.bmp", 256), 0);
    EXPECT_STREQ(path, "Zyntrel.bmp");
}

// 259 characters of path fit the open buffer of 260, 255 the save buffer of
// 256; one more is refused and the buffer keeps the name offered.
TEST_F(FileChooserTest, APathThatDoesNotFitItsBufferIsRefused) {
    struct Case {
        int32_t mode;
        size_t pathSize, length;
        int32_t result;
    };
    const Case cases[] = {
        {chooseOpen, 260, 259, 1},
        {chooseOpen, 260, 260, -1},
        {chooseSave, 256, 255, 1},
        {chooseSave, 256, 256, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.length << " characters");
        // "/a.txt" is 6 characters: a folder of 253 gives a path of 259, which with its null fills
        // the buffer of 260.
        std::string chosen = FolderOfLength(c.length - 6) + "/a.txt";
        ASSERT_EQ(chosen.size(), c.length);
        // The accepted open choice of an earlier row has changed the directory. Without the reset
        // the check of a refused row would compare against that folder.
        QDir::setCurrent(kept);
        DesktopScriptChoices({chosen});
        EXPECT_EQ(Choose(c.mode, "offered", c.pathSize), c.result);
        EXPECT_STREQ(path, c.result == 1 ? chosen.c_str() : "offered");
        if (c.result < 0) {
            EXPECT_EQ(QDir::currentPath(), kept);
        }
    }
}

TEST_F(FileChooserTest, AnOpenChoiceInAFolderThatCannotBeEnteredFails) {
    // Here the folder is missing and not just the file, so the change of directory fails and the
    // call returns 0, as for a cancel.
    DesktopScriptChoices({start + "/missing/Zyntrel.txt"});
    EXPECT_EQ(Choose(chooseOpen, "", 260), 0);
    EXPECT_EQ(QDir::currentPath(), kept);
}

// The chooser a person sees: Qt's own, one filter, the start folder, the
// name offered; a missing file typed in is accepted.
TEST_F(FileChooserTest, TheOpenChooserAcceptsATypedNameOfAMissingFile) {
    QFileDialog::Options options;
    QStringList filters;
    QString directory;
    // Starts at a value the chooser must not have, so the check below cannot pass unless the hook
    // has run.
    QFileDialog::FileMode fileMode = QFileDialog::Directory;
    // The hook runs while the chooser is open. It copies what it sees into the locals, as the
    // dialog is not to be relied on once Choose has returned.
    DesktopSetModalHook([&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        options = chooser->options();
        filters = chooser->nameFilters();
        directory = chooser->directory().absolutePath();
        fileMode = chooser->fileMode();
        // This is the object name of the name field in Qt's own dialog; a native chooser would
        // have no such child to type into.
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("missing.txt");
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(Choose(chooseOpen, "", 260), 1);
    EXPECT_STREQ(path, (QDir(folder.path()).absoluteFilePath("missing.txt")).toLocal8Bit().constData());
    EXPECT_TRUE(options & QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(filters, QStringList{"File (*.txt)"});
    EXPECT_EQ(directory, QDir(folder.path()).absolutePath());
}

TEST_F(FileChooserTest, TheSaveChooserOffersTheNameAndReplacesWithoutAsking) {
    // Leaves an empty file of the offered name on disk, so that a chooser which confirms
    // overwriting would have reason to ask.
    ASSERT_TRUE(QFile(folder.filePath("Zyntrel.bmp")).open(QIODevice::WriteOnly));
    QString offered;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    // True until the hook has read the options, so a hook that never ran fails the test.
    bool asks = true;
    DesktopSetModalHook([&](QWidget* modal) {
        auto* chooser = static_cast<QFileDialog*>(modal);
        acceptMode = chooser->acceptMode();
        asks = !(chooser->options() & QFileDialog::DontConfirmOverwrite);
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        offered = name->text();
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(Choose(chooseSave, "Zyntrel.bmp", 256), 1);
    EXPECT_EQ(offered, QString("Zyntrel.bmp"));
    EXPECT_EQ(acceptMode, QFileDialog::AcceptSave);
    EXPECT_FALSE(asks);
    EXPECT_STREQ(path, folder.filePath("Zyntrel.bmp").toLocal8Bit().constData());
}

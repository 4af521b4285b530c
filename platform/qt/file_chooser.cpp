// platform/qt/file_chooser.cpp: the open and save file choosers as QFileDialog.
//
// Implemented features:
//   - Qt's own chooser (not a desktop portal), owned by the main window: one
//     filter, the start folder, the name offered, Qt's own title
//   - open: a typed name of a missing file is accepted; save: no question
//     before replacing a file; a name without an extension stays as typed
//   - a chosen path that does not fit the buffer is refused (-1) and the
//     buffer keeps the name offered
//   - after an open the current directory is the chosen file's folder; a
//     folder that cannot be entered makes the choice fail
//   - scripted choices and a record of every chooser, for tests
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>

#include <cstring>
#include <deque>

#include "platform/qt/desktop.h"
#include "platform/qt/desktop_internal.h"

namespace {

struct ChooserState {
    std::deque<std::optional<std::string>> script;
    std::vector<DesktopChooserRequest> requests;
};
ChooserState cs;

QString NameFilter(const FileChooser* chooser) {
    QString description = QString::fromLocal8Bit(chooser->filterDescription ? chooser->filterDescription : "");
    QString pattern = QString::fromLocal8Bit(chooser->filterPattern ? chooser->filterPattern : "*");
    // Qt reads the patterns from the parentheses of the description.
    if (description.contains(QLatin1Char('(') + pattern + QLatin1Char(')'))) return description;
    return description + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

std::optional<std::string> ShowChooser(const FileChooser* chooser) {
    QFileDialog dialog(DesktopMainWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(chooser->mode == chooseSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(NameFilter(chooser));
    dialog.setDirectory(QString::fromLocal8Bit(chooser->startFolder ? chooser->startFolder : ""));
    if (chooser->path && chooser->path[0]) dialog.selectFile(QString::fromLocal8Bit(chooser->path));
    DesktopModalScope modal;
    DesktopCallModalHookSoon(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toLocal8Bit().toStdString();
}

// A scripted name stands for one typed in the chooser, which starts in the
// start folder.
std::string AbsolutePath(const std::string& chosen, const FileChooser* chooser) {
    QString path = QString::fromLocal8Bit(chosen.c_str());
    if (QDir::isRelativePath(path) && chooser->startFolder)
        path = QDir(QString::fromLocal8Bit(chooser->startFolder)).filePath(path);
    return path.toLocal8Bit().toStdString();
}

}  // namespace

void DesktopScriptChoices(std::vector<std::optional<std::string>> choices) {
    cs.script.assign(choices.begin(), choices.end());
}

const std::vector<DesktopChooserRequest>& DesktopChooserRequests() { return cs.requests; }

void DesktopResetChoosers() {
    cs.script.clear();
    cs.requests.clear();
}

int32_t PlatformChooseFile(FileChooser* chooser) {
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    cs.requests.push_back({chooser->mode, text(chooser->filterDescription), text(chooser->filterPattern),
                           text(chooser->startFolder), text(chooser->path)});
    std::optional<std::string> chosen;
    if (!cs.script.empty()) {
        chosen = cs.script.front();
        cs.script.pop_front();
        if (chosen) chosen = AbsolutePath(*chosen, chooser);
    } else {
        chosen = ShowChooser(chooser);
    }
    if (!chosen || chosen->empty()) return 0;
    if (chosen->size() >= chooser->pathSize) return -1;
    if (chooser->mode == chooseOpen) {
        QByteArray folder = QFileInfo(QString::fromLocal8Bit(chosen->c_str())).absolutePath().toLocal8Bit();
        if (!PlatformSetCurrentDirectory(folder.constData())) return 0;
    }
    memcpy(chooser->path, chosen->c_str(), chosen->size() + 1);
    return 1;
}

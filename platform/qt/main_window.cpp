// platform/qt/main_window.cpp: the window class and the main window on Qt Widgets.
//
// Implemented features:
//   - the class: procedure, icon from SVG bytes (Qt's SVG image plugin), menu
//   - the main window: a QMainWindow with the menu bar over the client area;
//     the client area starts at 632 x 434, the frame at the position asked
//   - titles, client size, child push buttons at client pixels
//   - menu items and buttons send windowCommand; closing sends windowDestroy
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QImageReader>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

#include <vector>

#include "platform/qt/desktop.h"
#include "platform/qt/desktop_internal.h"

namespace {

// Closing the window is the end of the program: the procedure hears of it as
// windowDestroy and sets the loop to stop; the window hides at once.
class MainFrame : public QMainWindow {
protected:
    void closeEvent(QCloseEvent* event) override {
        DesktopQueueMessage(windowDestroy, 0);
        event->accept();
    }
};

struct WindowState {
    bool registered = false;
    WindowProcedure procedure = nullptr;  // of the registered class
    const MenuTemplate* menu = nullptr;
    QIcon icon;
    MainFrame* frame = nullptr;
    DesktopClientWidget* client = nullptr;
    QSize startClient;
    std::vector<std::pair<int32_t, QPushButton*>> buttons;
    std::vector<std::pair<int32_t, QAction*>> menuActions;
};
WindowState ws;

// A frame of the classic outer size stands for a client area this much
// smaller: two 4-pixel borders across; the borders, a 19-pixel caption and a
// 19-pixel menu bar down. Here the client area gets that size and the window
// manager adds whatever frame it draws.
constexpr int32_t frameWidthExtra = 8;
constexpr int32_t frameHeightExtra = 46;

QIcon IconFromSvg(const IconResource* resource) {
    QIcon icon;
    if (!resource || !resource->svg) return icon;
    QByteArray bytes(resource->svg, static_cast<qsizetype>(resource->svgBytes));
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "svg");
        reader.setScaledSize(QSize(size, size));
        QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

// Lays the window out now and corrects its size until the client area has its
// start size, whatever height the menu bar took.
void FitClientToStartSize() {
    for (int tries = 0; tries < 3; tries++) {
        ws.frame->layout()->activate();
        QSize missing = ws.startClient - ws.client->size();
        if (missing.isNull()) return;
        ws.frame->resize(ws.frame->size() + missing);
    }
}

void BuildMenu(QMenuBar* bar, const MenuTemplate* menu) {
    for (int32_t p = 0; p < menu->popupCount; p++) {
        const MenuPopup& popup = menu->popups[p];
        QMenu* qmenu = bar->addMenu(QString::fromLatin1(popup.text));
        for (int32_t i = 0; i < popup.itemCount; i++) {
            int32_t command = popup.items[i].command;
            QAction* action = qmenu->addAction(QString::fromLatin1(popup.items[i].text));
            QObject::connect(action, &QAction::triggered,
                             [command] { DesktopQueueMessage(windowCommand, CommandParam(command, 0)); });
            ws.menuActions.push_back({command, action});
        }
    }
}

}  // namespace

WindowProcedure DesktopProcedure() { return ws.frame ? ws.procedure : nullptr; }

QIcon DesktopClassIcon() { return ws.icon; }

QMainWindow* DesktopMainWindow() { return ws.frame; }

QWidget* DesktopClientArea() { return ws.client; }

QPushButton* DesktopButton(int32_t command) {
    for (auto& [number, button] : ws.buttons)
        if (number == command) return button;
    return nullptr;
}

QAction* DesktopMenuAction(int32_t command) {
    for (auto& [number, action] : ws.menuActions)
        if (number == command) return action;
    return nullptr;
}

void DesktopDestroyMainWindow() {
    DesktopStopWatchingEsc();
    delete ws.frame;
    ws.frame = nullptr;
    ws.client = nullptr;
    ws.buttons.clear();
    ws.menuActions.clear();
    DesktopForgetSurface();
    DesktopClearQueue();
}

// Widgets need a QApplication: without one no class can be registered.
int PlatformRegisterWindowClass(const WindowClass* windowClass) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    ws.registered = true;
    ws.procedure = windowClass ? windowClass->procedure : nullptr;
    ws.menu = windowClass ? windowClass->menu : nullptr;
    ws.icon = IconFromSvg(windowClass ? windowClass->icon : nullptr);
    QApplication::setQuitOnLastWindowClosed(false);  // the run loop decides when to end
    return 1;
}

int PlatformCreateMainWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!ws.registered || ws.frame) return 0;
    ws.frame = new MainFrame;
    ws.frame->setWindowTitle(QString::fromLatin1(title));
    if (!ws.icon.isNull()) ws.frame->setWindowIcon(ws.icon);
    if (ws.menu) BuildMenu(ws.frame->menuBar(), ws.menu);
    ws.client = new DesktopClientWidget(ws.frame);
    ws.frame->setCentralWidget(ws.client);
    ws.startClient = QSize(std::max(1, width - frameWidthExtra), std::max(1, height - frameHeightExtra));
    int32_t menuHeight = ws.menu ? ws.frame->menuBar()->sizeHint().height() : 0;
    ws.frame->resize(ws.startClient.width(), ws.startClient.height() + menuHeight);
    ws.frame->move(x, y);
    FitClientToStartSize();
    if (ws.procedure) ws.procedure(windowCreate, 0);
    return 1;
}

void PlatformShowMainWindow(int32_t) {
    if (!ws.frame) return;
    ws.frame->show();
    FitClientToStartSize();
    ws.frame->activateWindow();
    DesktopWatchEsc(ws.frame);
}

void PlatformSetWindowTitle(const char* title) {
    if (ws.frame) ws.frame->setWindowTitle(QString::fromLatin1(title));
}

void PlatformClientSize(int32_t* width, int32_t* height) {
    *width = ws.client ? ws.client->width() : 0;
    *height = ws.client ? ws.client->height() : 0;
}

int PlatformCreateButton(const char* text, int32_t command, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (!ws.client) return 0;
    QPushButton* button = new QPushButton(QString::fromLatin1(text), ws.client);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked,
                     [command] { DesktopQueueMessage(windowCommand, CommandParam(command, 0)); });
    button->show();
    ws.buttons.push_back({command, button});
    return 1;
}

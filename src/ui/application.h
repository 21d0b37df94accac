#pragma once
#include "link/clock.h"
#include "link/qt_serial_line.h"

#include <memory>

class MainWindow;
class PortSearchWindow;

// The whole program wired together: the port map from the environment, the
// search's own port and the main window's port, the main window (created
// hidden, its start-up run) with every operation connected, and the port
// search window that starts the program.
class Application {
public:
    // The port map from the environment (CORVENA_PORTS, or the platform's ports).
    Application();
    // Over a given map, shared by the search's port and the main window's port.
    explicit Application(PortMap map);
    ~Application();

    // Shows the port search window; its first tick starts the search a second later.
    void start();
    // Brings the window the user works in (a dialog over it first) to the front.
    void bringToFront();
    // Loads the program file at `path` into the buffer once the main window is
    // idle (see MainWindow::openFileWhenIdle).
    void openFile(const QString& path);

    MainWindow& mainWindow() { return *main_; }
    PortSearchWindow& searchWindow() { return *search_; }
    QtSerialLine& mainPort() { return *mainPort_; }

private:
    SteadyClock clock_;
    QtEventPump pump_;
    std::unique_ptr<QtSerialLine> mainPort_;
    std::unique_ptr<QtSerialLine> searchPort_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<PortSearchWindow> search_;
};

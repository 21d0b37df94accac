/*
 * Builds two serial lines, the main window and the port search window in order of dependence, then
 * passes requests to show, raise or open a file on to the windows.
 */
#include "ui/application.h"

#include "ui/main_window.h"
#include "ui/port_search_window.h"

#include <QApplication>

Application::Application() : Application(PortMap::fromEnvironment())
{
}

Application::Application(PortMap map)
{
    // One map for both ports: the number the search found names the same
    // device for the main window.
    const auto shared = std::make_shared<PortMap>(std::move(map));
    mainPort_ = std::make_unique<QtSerialLine>(shared);
    searchPort_ = std::make_unique<QtSerialLine>(shared);
    main_ = std::make_unique<MainWindow>(*mainPort_, clock_, pump_);
    main_->connectOperations();
    search_ = std::make_unique<PortSearchWindow>(*searchPort_, clock_, pump_, *main_);
}

Application::~Application()
{
    // The search window was given a reference to the main window, so it has to go first. The
    // ports, clock and pump are members declared earlier and outlive both windows.
    search_.reset();
    main_.reset();
}

void Application::start()
{
    search_->show();
}

void Application::bringToFront()
{
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = main_->isVisible() ? static_cast<QWidget*>(main_.get()) : static_cast<QWidget*>(search_.get());
    if (front->isMinimized())
        front->showNormal();
    front->raise();
    front->activateWindow();
}

void Application::openFile(const QString& path)
{
    main_->openFileWhenIdle(path);
}

#include "ui/application.h"

#include "ui/main_window.h"
#include "ui/operation_table.h"
#include "ui/port_search_window.h"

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
    main_ = std::make_unique<Interface>(*mainPort_, clock_, pump_);
    RegisterOperations(*main_);
    search_ = std::make_unique<PortSearchWindow>(*searchPort_, clock_, pump_, *main_);
}

Application::~Application()
{
    search_.reset();
    main_.reset();
}

void Application::start()
{
    search_->show();
}

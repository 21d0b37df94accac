#pragma once
#include "link/clock.h"
#include "link/port_map.h"

#include <QString>
#include <memory>

// Where the programmer is, found as Corvena finds it: PortScan over ports 1
// to 20 of the port map ("T" until one answers exactly "OK"). The window's
// search runs until the user ends the program; the command line ends it after
// two rounds, so that every port has been tried at least once, port 20 too.
// The map is shared with the line that then opens the port found, so the
// number names the same device for both. Returns the port number, or 0 when
// no programmer answered.
int FindProgrammerPort(const std::shared_ptr<PortMap>& map, Clock& clock, EventPump& pump);

// What one device answers, by the same search over a map that holds just that
// device (its first visit: nine probes). When it cannot be opened, `why` says
// why and what to do, naming it port `portNumber`.
enum class DeviceAnswer { Programmer, Silent, CannotOpen };
DeviceAnswer ProbeDevice(const QString& device, int portNumber, Clock& clock, EventPump& pump, QString& why);

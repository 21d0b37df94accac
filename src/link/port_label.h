#pragma once
#include <QString>

// How a port is named to the user: its number, and the device behind it when
// that says more ("6 (/dev/ttyUSB0)"). On Windows the device of port 6 is
// COM6 itself, and a port without a known device has only its number: "6".
// The texts put it after their "COM ".
QString PortLabel(int portNumber, const QString& device);

// "Mất kết nối với cổng COM 6 (/dev/ttyUSB0) : reason" (" : reason" only when
// there is one).
QString PortLostText(int portNumber, const QString& device, const QString& reason);

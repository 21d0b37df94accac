#pragma once
#include "link/serial_port.h"

#include <QString>

// What the user is told when port n would not open: why, and what to do
// (permission: the device, its group and the command that adds the user to
// it, or the udev rule when no group may open it; busy: the program that
// holds it when it is known, or the lock file left behind that blocks it;
// gone: plug the programmer in again;
// anything else: the platform's own words, with the device unless they name
// it). A port with no device is told as gone when it had one before, else
// with the platform's words; the port search, for which such a port is no
// failure, leaves those out itself.
QString OpenProblemText(int portNumber, const SerialPort::OpenProblem& problem, const QString& errorText);

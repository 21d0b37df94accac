#pragma once
#include <QString>

// Who holds a serial device that would not open, for telling the user which
// program to close. Unix only; elsewhere nothing is found.

// The program that holds `device`, found by the node behind the path (so a
// program that reached it through another path, a /dev/serial/by-id link,
// is found too): the one holding an flock on it (another Corvena), else one
// that has it open; "corvena-cli (pid 1234)", or "" when no process this
// user may look at has it.
QString ProgramHoldingDevice(const QString& device);

// Where QSerialPort keeps the lock file of `device`: LCK..ttyUSB0 in the
// first of the usual lock folders that has it or may take it; "" when none
// may. The file itself need not exist.
QString SerialLockFilePath(const QString& device);

// What a lock file left for a device says.
struct SerialLockFile {
    QString path;     // "" when there is no lock file
    QString holder;   // the live program it names: "minicom (pid 99)"; "" when none
    bool stale = false;  // it names no live program (yet stays: another user's)
};
// The lock file of `device` as QSerialPort would find it.
SerialLockFile ReadSerialLockFile(const QString& device);
// The same for a lock file at `path` (what ReadSerialLockFile reads).
SerialLockFile ReadSerialLockFileAt(const QString& path);

// "name (pid N)" for a live process, "" when there is none with that pid.
QString ProgramName(qint64 pid);

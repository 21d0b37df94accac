#pragma once
#include <QByteArray>

// The working fields of the main window that every operation shares.
struct SessionState {
    QByteArray replyText;     // the last reply taken from the port, spaces trimmed
    int familyCode = 0;       // family code of the selected chip
    double flashSize = 0;     // main memory size in bytes (units while an AVR exchange runs)
    int eepromSize = 0;       // data EEPROM size of the last AVR chip selected
    double transferSize = 0;  // the size the last command frame carried
    int retryCount = 0;       // attempt counter of the handshake, write and erase
};

#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The files of the command line, beside what the operations do with them.


// A file the command writes (read, eeprom-read). It is checked before the
// chip is read, so that a file the user would lose, or a place that takes no
// file, ends the command before the programmer is asked for anything:
// - an existing file is replaced only with `force`, and never when it is not
//   a plain file (a folder, a device) or is a symbolic link (see file_save.h);
// - its folder must exist and take new files;
// - the bytes go to a new file beside the target, renamed over it once they
//   are all written: a failure leaves any old file as it was, and nothing is
//   left beside it.
class OutputFile {
public:
    // False, with the reason in `why` (ready to show), when the file cannot
    // be written.
    bool prepare(const QString& path, bool force, QString& why);
    // Writes the bytes and puts the file in place. False, with the reason.
    bool write(const QByteArray& bytes, QString& why);

private:
    QString path_;
};

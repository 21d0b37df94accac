#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// How an operation ended. The front ends decide from it: the window keeps
// the message on its status line, the command line picks its output and exit
// status. Neither reads it back from what was shown.
enum class OperationEnd {
    Done,       // it did what it was asked
    Cancelled,  // the user said no to a question before anything was sent
    Differs,    // a verification read the chip, and it is not the image (a
                // blank check: the chip is not blank)
    Failed,     // refused, or the programmer, the port or a file failed it
    Stopped,    // the user stopped a wait on a silent programmer
};

struct OperationResult {
    OperationEnd end = OperationEnd::Done;
    // The outcome in a line ("Đọc chip xong: ATMega8, 8 KB"), empty when
    // the operation has none to keep.
    QString message;
    // The bytes read, written, compared, loaded or saved.
    qint64 bytes = 0;

    // A verification's finding (also the one a write runs after writing):
    // set once the chip was read and compared.
    std::optional<bool> verifiedSame;
    qint64 differing = 0;                   // bytes that differ
    std::optional<qint64> firstDifference;  // the address of the first of them
    // A blank check's finding: set once the chip was read; firstDifference
    // is then the first byte that is not FF.
    std::optional<bool> blank;

    // The last signature read: the reply as the programmer sent it, its
    // decoding as shown (the reply, then one line each), and the position
    // of the group's chip it selected, if it selected one.
    QByteArray signature;
    QStringList signatureLines;
    std::optional<int> identifiedPosition;

    // A lock with bytes chosen beforehand refused them: they can lock the
    // user out of the chip, and that was not allowed.
    bool lockoutRefused = false;

    bool ok() const { return end == OperationEnd::Done; }
};

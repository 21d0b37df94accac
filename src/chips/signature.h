#pragma once
#include "base/chip_config.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What the signature reply of the programmer means for the user and for the
// program: the message window's caption and text, the list position to
// select (if any) and the configuration bytes kept for the configuration
// window.
struct SignatureResult {
    QString caption;       // "Signature of " + caption of name_chip
    QString messageText;   // the reply, then one line per "\r" + line
    // Position of List_Support_chips to select. The caller selects it, which
    // runs the chip selection; the message text does not depend on it.
    std::optional<int> selectPosition;
    ChipConfig config;     // `before` with byte1 and byte2 at 0, then the reply's bytes
};

// Decodes a signature reply (the programmer's hex text, pair n being
// characters 2n-1 and 2n). The reply is untrusted: any length and any bytes
// are accepted; a pair beyond its end is short or empty and matches nothing.
//   selectedGroup     text of ListManufacture
//   selectedChipName  the entry selected in List_Support_chips
//   nameChipCaption   caption of name_chip when the command was sent
//   before            ChipConfig before identification started
SignatureResult DecodeSignature(const QByteArray& reply, const QString& selectedGroup,
                                const QString& selectedChipName, const QString& nameChipCaption,
                                const ChipConfig& before);

// Pair n (1-based) of a reply: characters 2n-1 and 2n, shorter or empty past the end.
QByteArray SignaturePair(const QByteArray& reply, int n);

#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The English of the stored texts that the operations, the handshake and the
// signature decoding and the windows show (texts.h and the signature table),
// keyed by the stored text exactly as it is stored. The command line installs
// it as the stored-text lookup when it speaks English, the windows when the
// user chose English. Texts that are English already ("Verify Ok !",
// "Flash 8kb") need no entry.
std::optional<QString> EnglishOfStoredText(const QString& stored);

// Stored texts the table gives two different English texts for (two texts
// stored alike that mean different things): only the first can be shown.
// Empty when the table is sound.
QStringList StoredTextsWithTwoEnglish();

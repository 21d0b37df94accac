#pragma once
#include <QByteArray>
#include <optional>

// Where two images held as hex text (two characters per byte) differ, pair by
// pair as text, as the verification compares them: "ab" and "AB" differ. A
// byte that one side lacks (the shorter text) differs from any byte the other
// side has; an empty pair stands for it.
struct ImageDifference {
    qint64 firstAddress = 0;  // byte offset of the first differing pair
    QByteArray expected;      // that pair in the first text ("" when missing)
    QByteArray actual;        // that pair in the second text ("" when missing)
    qint64 count = 0;         // differing pairs in all
};

std::optional<ImageDifference> FirstDifference(const QByteArray& expectedText, const QByteArray& actualText);

#pragma once
#include <QString>

// Turns a text typed in the VNI convention (a letter followed by digits for
// its marks: "D9ang d9o5c chip ...") into Unicode text with precomposed
// Vietnamese letters ("Đang đọc chip ..."). Two identical passes, so that a
// tone digit after a shape digit (ie61 -> iế) combines in the second pass.
QString VniToUnicode(const QString& text);

// Convenience for stored texts kept as UTF-8 literals.
QString VniToUnicode(const char* utf8);

// A stored text shown as it stands (no conversion).
inline QString storedText(const char* utf8) { return QString::fromUtf8(utf8); }

#pragma once
#include <QString>

// Turns a text kept in the 8-bit VNI-Windows character set (held as the
// Latin-1 code points of its bytes: "Ñang xoùa chip ...") into the Vietnamese
// it stands for ("Đang xóa chip ..."). In that set a vowel is followed by a
// byte that carries its marks, and a few bytes are whole letters (Ñ for Đ, ô
// for ơ, ö for ư, five forms of i). A mark byte that follows no letter it can
// go on is left as it stands.
QString VniWindowsToUnicode(const QString& text);
QString VniWindowsToUnicode(const char* utf8);

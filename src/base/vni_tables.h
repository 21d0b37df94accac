#pragma once
#include <span>

// The letters that a VNI mark digit combines with, in the order the tests of
// a digit are made. Letters and results are UTF-16 code units (all of them lie
// in the Basic Multilingual Plane).

// Digits 6 to 9: circumflex, horn, breve, stroke.
struct VniShapeTest {
    char digit;
    char16_t letter;
    char16_t result;
};

// Digits 1 to 5: acute, grave, hook above, tilde, dot below.
struct VniToneRow {
    char16_t letter;
    char16_t withTone[5];  // the result for digit 1 at [0] ... digit 5 at [4]
};

std::span<const VniShapeTest> VniShapeTests();
std::span<const VniToneRow> VniToneRows();

// The character that `letter` followed by `digit` becomes, or 0 when that
// letter takes no mark of that digit.
char16_t VniCombine(char16_t letter, char16_t digit);

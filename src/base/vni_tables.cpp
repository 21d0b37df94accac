/*
 * Looks up what a letter followed by a VNI digit becomes, using two constant tables. Digits 1 to 5
 * go to the tone table, which has one row per letter and five results per row; digits 6 to 9 go to
 * the shape table, which has one entry per digit and letter. VniCombine scans the table the digit
 * selects, and the two span functions hand out those same tables. The tone rows include the vowels
 * that shape digits produce, so a caller can combine twice: a with 6 gives â, then â with 1 gives
 * ấ.
 */
#include "base/vni_tables.h"

namespace {

// Lower and upper case need separate entries because the lookup compares code units exactly. A
// pair that is not listed, such as a with 7, does not combine.
constexpr VniShapeTest kShapeTests[] = {
    {'6', u'a', u'\u00E2'}, {'6', u'A', u'\u00C2'}, {'6', u'e', u'\u00EA'},
    {'6', u'E', u'\u00CA'}, {'6', u'o', u'\u00F4'}, {'6', u'O', u'\u00D4'},
    {'7', u'o', u'\u01A1'}, {'7', u'O', u'\u01A0'}, {'7', u'u', u'\u01B0'},
    {'7', u'U', u'\u01AF'},
    {'8', u'a', u'\u0103'}, {'8', u'A', u'\u0102'},
    {'9', u'd', u'\u0111'}, {'9', u'D', u'\u0110'},
};

//                 letter      1           2           3           4           5
constexpr VniToneRow kToneRows[] = {
    {u'a',      {u'\u00E1', u'\u00E0', u'\u1EA3', u'\u00E3', u'\u1EA1'}},
    {u'A',      {u'\u00C1', u'\u00C0', u'\u1EA2', u'\u00C3', u'\u1EA0'}},
    {u'\u00E2', {u'\u1EA5', u'\u1EA7', u'\u1EA9', u'\u1EAB', u'\u1EAD'}},
    {u'\u00C2', {u'\u1EA4', u'\u1EA6', u'\u1EA8', u'\u1EAA', u'\u1EAC'}},
    {u'\u0103', {u'\u1EAF', u'\u1EB1', u'\u1EB3', u'\u1EB5', u'\u1EB7'}},
    {u'\u0102', {u'\u1EAE', u'\u1EB0', u'\u1EB2', u'\u1EB4', u'\u1EB6'}},
    {u'e',      {u'\u00E9', u'\u00E8', u'\u1EBB', u'\u1EBD', u'\u1EB9'}},
    {u'E',      {u'\u00C9', u'\u00C8', u'\u1EBA', u'\u1EBC', u'\u1EB8'}},
    {u'\u00EA', {u'\u1EBF', u'\u1EC1', u'\u1EC3', u'\u1EC5', u'\u1EC7'}},
    {u'\u00CA', {u'\u1EBE', u'\u1EC0', u'\u1EC2', u'\u1EC4', u'\u1EC6'}},
    {u'i',      {u'\u00ED', u'\u00EC', u'\u1EC9', u'\u0129', u'\u1ECB'}},
    {u'I',      {u'\u00CD', u'\u00CC', u'\u1EC8', u'\u0128', u'\u1ECA'}},
    {u'o',      {u'\u00F3', u'\u00F2', u'\u1ECF', u'\u00F5', u'\u1ECD'}},
    {u'O',      {u'\u00D3', u'\u00D2', u'\u1ECE', u'\u00D5', u'\u1ECC'}},
    {u'\u00F4', {u'\u1ED1', u'\u1ED3', u'\u1ED5', u'\u1ED7', u'\u1ED9'}},
    {u'\u00D4', {u'\u1ED0', u'\u1ED2', u'\u1ED4', u'\u1ED6', u'\u1ED8'}},
    {u'\u01A1', {u'\u1EDB', u'\u1EDD', u'\u1EDF', u'\u1EE1', u'\u1EE3'}},
    {u'\u01A0', {u'\u1EDA', u'\u1EDC', u'\u1EDE', u'\u1EE0', u'\u1EE2'}},
    {u'u',      {u'\u00FA', u'\u00F9', u'\u1EE7', u'\u0169', u'\u1EE5'}},
    {u'U',      {u'\u00DA', u'\u00D9', u'\u1EE6', u'\u0168', u'\u1EE4'}},
    {u'\u01B0', {u'\u1EE9', u'\u1EEB', u'\u1EED', u'\u1EEF', u'\u1EF1'}},
    {u'\u01AF', {u'\u1EE8', u'\u1EEA', u'\u1EEC', u'\u1EEE', u'\u1EF0'}},
    {u'y',      {u'\u00FD', u'\u1EF3', u'\u1EF7', u'\u1EF9', u'\u1EF5'}},
    {u'Y',      {u'\u00DD', u'\u1EF2', u'\u1EF6', u'\u1EF8', u'\u1EF4'}},
};

} // namespace

// The span refers to a table that lives for the whole run, so callers may keep it without copying.
std::span<const VniShapeTest> VniShapeTests()
{
    return kShapeTests;
}

std::span<const VniToneRow> VniToneRows()
{
    return kToneRows;
}

char16_t VniCombine(char16_t letter, char16_t digit)
{
    // No result of a digit's tests is the letter of a later test of the same
    // digit, so the first match is the only one.
    if (digit >= u'1' && digit <= u'5') {
        // The range test above keeps this index within withTone: '1' gives 0 and '5' gives 4.
        const int tone = digit - u'1';
        for (const VniToneRow& row : kToneRows)
            if (row.letter == letter)
                return row.withTone[tone];
    } else if (digit >= u'6' && digit <= u'9') {
        for (const VniShapeTest& test : kShapeTests)
            if (test.digit == digit && test.letter == letter)
                return test.result;
    }
    // Also reached for a character that is not a digit from 1 to 9, so ConvertPass can pass in
    // every character without testing it first.
    return 0;
}

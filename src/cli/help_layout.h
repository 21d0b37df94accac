#pragma once
#include <QString>

// The width a text takes on a terminal: its characters, combining marks
// (a decomposed Vietnamese tone mark) not counted.
int DisplayWidth(const QString& text);

// The help with the description of each option line ("  --port DEVICE  the
// programmer's...") starting at `column` as the terminal shows it, however
// many bytes the option's words take: a Vietnamese placeholder ("THIẾT_BỊ")
// is shorter on the screen than in UTF-8. Lines that are not option lines,
// and an option too long for the column (two spaces then), are kept.
inline constexpr int kHelpColumn = 23;
QString AlignedHelp(const QString& help, int column = kHelpColumn);

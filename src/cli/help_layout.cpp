/*
 * Splits a help text into lines and re-pads each option line by its width in terminal columns, not
 * in QChars.
 */
#include "cli/help_layout.h"

#include <QStringList>

#include <algorithm>

int DisplayWidth(const QString& text)
{
    // A surrogate pair counts once, through its high half.
    int width = 0;
    for (const QChar c : text)
        if (!c.isMark() && !c.isLowSurrogate())
            ++width;
    return width;
}

QString AlignedHelp(const QString& help, int column)
{
    QStringList lines = help.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (!line.startsWith(QLatin1String("  -")))
            continue;
        // The option's words end at the first run of two spaces.
        const qsizetype gap = line.indexOf(QLatin1String("  "), 2);
        if (gap < 0)
            continue;
        qsizetype text = gap;
        while (text < line.size() && line[text] == QLatin1Char(' '))
            ++text;
        // Only spaces follow the option's words, so there is no description to move.
        if (text == line.size())
            continue;
        // The head keeps its indent: "  --port DEVICE" is 15 wide, so column 23 takes 8 spaces.
        const QString head = line.left(gap);
        const int pad = std::max(2, column - DisplayWidth(head));
        line = head + QString(pad, QLatin1Char(' ')) + line.mid(text);
    }
    return lines.join(QLatin1Char('\n'));
}

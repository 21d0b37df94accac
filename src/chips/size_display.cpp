#include "chips/size_display.h"

#include <QLocale>
#include <cmath>

double LeadingNumber(const QString& caption)
{
    qsizetype i = 0;
    const qsizetype n = caption.size();
    while (i < n && (caption[i] == QLatin1Char(' ') || caption[i] == QLatin1Char('\t')))
        ++i;
    // The longest prefix of the form [sign] digits [. digits].
    const qsizetype start = i;
    if (i < n && (caption[i] == QLatin1Char('+') || caption[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && caption[i].isDigit() && caption[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && caption[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && caption[i].isDigit() && caption[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    bool ok = false;
    const double v = QLocale::c().toDouble(QStringView(caption).sliced(start, i - start), &ok);
    // A number too long to be held counts as no number.
    return ok && std::isfinite(v) ? v : 0;
}

QString SizeDisplayText(const QString& sizeChipCaption)
{
    const double v = LeadingNumber(sizeChipCaption);
    if (v > 1024) {
        // The quotient with at most 15 significant digits and no trailing
        // zeros, cut (not rounded) to four characters: 1025 shows as 1.00.
        const QString q = QString::number(v / 1024, 'g', 15);
        return q.left(4) + QStringLiteral(" KB ( ") + sizeChipCaption + QStringLiteral(" )");
    }
    return QString::number(v, 'g', 15);
}

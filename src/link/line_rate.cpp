/*
 * Picks the usable rates out of the semicolon-separated fields of an identification and builds the
 * request for one of them.
 */
#include "link/line_rate.h"

#include <QRegularExpression>
#include <algorithm>

namespace line_rate {

std::vector<int> OfferedRates(const QString& identity)
{
    // At most eight digits a number keep toInt clear of overflow.
    static const QRegularExpression field(QStringLiteral("(?:^|;)\\s*baud((?:\\s+\\d{1,8})+)\\s*(?:;|$)"));
    const QRegularExpressionMatch m = field.match(identity);
    std::vector<int> rates;
    if (!m.hasMatch())
        return rates;
    for (const QString& word : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int baud = word.toInt();
        if ((baud == 500000 || baud == 1000000) && std::find(rates.begin(), rates.end(), baud) == rates.end())
            rates.push_back(baud);
    }
    std::sort(rates.begin(), rates.end(), std::greater<int>());
    return rates;
}

QByteArray Request(int baud)
{
    // 1000000 is F4240 in hex, so its request is "U0F4240".
    return QByteArrayLiteral("U") + QByteArray::number(baud, 16).toUpper().rightJustified(6, '0');
}

} // namespace line_rate

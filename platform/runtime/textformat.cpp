#include "textformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace rt {

namespace {

// The value with `decimals` digits after the point, rounded on its decimal
// digits (15 significant, as the original's float-to-text did) with halves
// away from zero, so 1.25 gives "1.3" whatever its binary value.
QString decimalHalfUp(double value, int decimals)
{
    // d.dddddddddddddde[+-]xx, with a point whatever the user's locale.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14).ptr;
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    const int exp10 = std::atoi(std::string(std::find(buf, end, 'e') + 1, end).c_str());
    // digits[i] has weight 10^(exp10 - i). Keep the digits down to 10^-decimals.
    const int keep = exp10 + 1 + decimals; // number of digits kept
    std::string kept;
    if (keep >= 0) {
        kept = digits.substr(0, std::min<size_t>(keep, digits.size()));
        while (static_cast<int>(kept.size()) < keep)
            kept += '0';
        const bool roundUp = keep < static_cast<int>(digits.size()) && digits[keep] >= '5';
        if (roundUp) {
            int i = static_cast<int>(kept.size()) - 1;
            while (i >= 0 && kept[i] == '9')
                kept[i--] = '0';
            if (i >= 0)
                ++kept[i];
            else
                kept.insert(kept.begin(), '1');
        }
    } else {
        kept = "";
    }
    // kept holds the number times 10^decimals.
    while (static_cast<int>(kept.size()) < decimals + 1)
        kept.insert(kept.begin(), '0');
    std::string out = kept.substr(0, kept.size() - decimals);
    if (decimals > 0)
        out += '.' + kept.substr(kept.size() - decimals);
    if (std::signbit(value))
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

} // namespace

QString fixed(double value, int decimals, int minWidth)
{
    decimals = std::clamp(decimals, 0, 30);
    minWidth = std::clamp(minWidth, 0, 255);
    QString text;
    if (std::isnan(value)) {
        text = QStringLiteral("NAN");
    } else if (std::isinf(value)) {
        text = value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    } else {
        text = decimalHalfUp(value, decimals);
        // "-0.00" reads as "0.00" in the original's formatting.
        bool allZero = true;
        for (QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                allZero = false;
        if (allZero && text.startsWith(QLatin1Char('-')))
            text.remove(0, 1);
    }
    if (text.size() < minWidth)
        text = QString(minWidth - text.size(), QLatin1Char(' ')) + text;
    return text;
}

QString integerText(long long value)
{
    return QString::number(value);
}

} // namespace rt

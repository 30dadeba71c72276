/*
 * Turns a field value into the text a report prints, with the format string deciding whether
 * numbers are rounded to a fixed count of decimals or the value prints as it stands.
 */
#include "platform/report/ReportFormat.h"

#include <cmath>

namespace report {
namespace {

// Decimals a format asks for; -1 when it is no number format.
int decimalsOf(const QString& format) {
    // "0.000" gives 3, "0" gives 0 and "0." gives 0; "#0", "00" or "0.0x" give -1.
    if (format.isEmpty() || format[0] != QLatin1Char('0'))
        return -1;
    if (format == QLatin1String("0"))
        return 0;
    if (!format.startsWith(QLatin1String("0.")))
        return -1;
    for (int i = 2; i < format.size(); ++i)
        if (format[i] != QLatin1Char('0'))
            return -1;
    return int(format.size()) - 2;
}

// Rounds on the decimal digits, so 2.0005 gives 2.001 although the double lies just below it.
QString roundHalfAway(double v, int decimals) {
    const double a = std::fabs(v);
    // Infinities, NaN and magnitudes of 1e12 and up take Qt's own fixed-point text without the
    // digit rounding.
    if (!std::isfinite(v) || a >= 1e12)
        return QString::number(v, 'f', decimals);
    constexpr int Guard = 3;
    // For 2.0005 at 3 decimals the text is "2.000500", the digits "2000500", whole is 2000, and
    // the guard digit '5' lifts it to 2001, printed as 2 and 001.
    QString digits = QString::number(a, 'f', decimals + Guard);
    digits.remove(QLatin1Char('.'));
    qint64 whole = digits.left(digits.size() - Guard).toLongLong();
    if (digits[digits.size() - Guard] >= QLatin1Char('5'))
        ++whole;
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString out = QString::number(whole / scale);
    if (decimals > 0)
        out += QLatin1Char('.') + QString::number(whole % scale).rightJustified(decimals, QLatin1Char('0'));
    // No minus sign when the rounded value is zero, so -0.0004 at 3 decimals prints "0.000".
    if (v < 0 && whole != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString plain(const QVariant& value) {
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace

QString formatValue(const QVariant& value, const QString& format) {
    if (value.isNull())
        return QString();
    const int decimals = decimalsOf(format);
    if (decimals < 0)
        return plain(value);
    bool ok = false;
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        number = value.toDouble(&ok);
        break;
    default:
        // Any other type, text included, is read as a number after trimming.
        number = value.toString().trimmed().toDouble(&ok);
    }
    // A value that does not read as a number prints unformatted.
    return ok ? roundHalfAway(number, decimals) : plain(value);
}

} // namespace report

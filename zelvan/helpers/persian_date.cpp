/*
 * Converts a stored Gregorian date to a Persian one through an integer day count, then writes it
 * with Persian digits.
 */
#include "helpers/persian_date.h"

#include <QDate>
#include <QRegularExpression>

namespace zelvan {

namespace {

struct CalendarDate {
    int year;
    int month;
    int day;
};

/// The Persian (Jalali) date of a valid Gregorian one, by its count of days.
CalendarDate toPersian(const QDate& gregorian) {
    static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int gy = gregorian.year();
    const int gm = gregorian.month();
    const int gd = gregorian.day();
    const int leapYear = gm > 2 ? gy + 1 : gy;
    // A running day count built from the year, its leap days and the days before the month; with
    // gm > 2 the year's own leap day is counted, e.g. 2024 raises (y+3)/4 from 506 to 507.
    long days = 355666L + 365L * gy + (leapYear + 3) / 4 - (leapYear + 99) / 100 + (leapYear + 399) / 400 + gd +
                kDaysBeforeMonth[gm - 1];
    // Each 12053-day block adds 33 years, then each 1461-day block adds 4 years.
    long year = -1595 + 33 * (days / 12053);
    days %= 12053;
    year += 4 * (days / 1461);
    days %= 1461;
    // The first year of a 1461-day block has 366 days: day 365 stays in it, while day 366 becomes
    // day 0 of the next year.
    if (days > 365) {
        year += (days - 1) / 365;
        days = (days - 1) % 365;
    }
    // Six 31-day months come first, then 30-day ones: day 185 is month 6 day 31, and day 186 is
    // month 7 day 1.
    if (days < 186)
        return {static_cast<int>(year), static_cast<int>(1 + days / 31), static_cast<int>(1 + days % 31)};
    return {static_cast<int>(year), static_cast<int>(7 + (days - 186) / 30),
            static_cast<int>(1 + (days - 186) % 30)};
}

QString persianDigits(QString text) {
    for (QChar& character : text) {
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            character = QChar(0x06F0 + (character.unicode() - '0'));
    }
    return text;
}

} // namespace

QString persianDate(const QString& stored) {
    static const QString kUnreadable = QStringLiteral("0000/00/00");
    static const QRegularExpression kShape(QStringLiteral("^([0-9]{4})[-/]([0-9]{1,2})[-/]([0-9]{1,2})$"));
    const QRegularExpressionMatch match = kShape.match(stored);
    if (!match.hasMatch())
        return kUnreadable;
    const QDate gregorian(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!gregorian.isValid())
        return kUnreadable;
    const CalendarDate persian = toPersian(gregorian);
    return persianDigits(QStringLiteral("%1/%2/%3")
                             .arg(persian.year)
                             .arg(persian.month, 2, 10, QLatin1Char('0'))
                             .arg(persian.day, 2, 10, QLatin1Char('0')));
}

} // namespace zelvan

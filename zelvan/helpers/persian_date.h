#pragma once

#include <QString>

namespace zelvan {

/// A stored Gregorian date (year, month and day, separated by "-" or "/", month and day of one or two
/// digits) in the Persian calendar as "yyyy/mm/dd" in Persian digits; "0000/00/00" for a text that is not
/// such a date. A day that the month does not have is refused, never rolled over into the next month.
QString persianDate(const QString& stored);

} // namespace zelvan

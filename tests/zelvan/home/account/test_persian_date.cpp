#include "helpers/persian_date.h"

#include <gtest/gtest.h>

namespace {

TEST(PersianDate, StoredDatesInThePersianCalendarWithPersianDigits) {
    const std::pair<const char*, const char*> rows[] = {
        {"2024-03-09", "۱۴۰۲/۱۲/۱۹"}, {"2024-3-9", "۱۴۰۲/۱۲/۱۹"},
        {"2024/03/09", "۱۴۰۲/۱۲/۱۹"}, {"2024-03-20", "۱۴۰۳/۰۱/۰۱"}, // the first day of a year
        {"2025-03-21", "۱۴۰۴/۰۱/۰۱"}, {"2024-02-29", "۱۴۰۲/۱۲/۱۰"}, // a Gregorian leap day
        {"2025-03-20", "۱۴۰۳/۱۲/۳۰"},                               // the last day of a Persian leap year
        {"2000-01-01", "۱۳۷۸/۱۰/۱۱"}, {"2024-09-22", "۱۴۰۳/۰۷/۰۱"}, // the first 30-day month
    };
    for (const auto& [stored, shown] : rows)
        EXPECT_EQ(zelvan::persianDate(QString::fromUtf8(stored)), QString::fromUtf8(shown)) << stored;
}

TEST(PersianDate, AnythingElseIsTheZeroDateNeverARolledOverOne) {
    for (const char* stored :
         {"", "هرگز", "never", "2024-03", "2024-02-30", "2023-02-29", "2024-13-01", "2024-00-10", "24-03-09",
          "2024-03-09 10:00", "2024.03.09", "2024-003-09", "۲۰۲۴-۰۳-۰۹"})
        EXPECT_EQ(zelvan::persianDate(QString::fromUtf8(stored)), QStringLiteral("0000/00/00")) << stored;
}

} // namespace

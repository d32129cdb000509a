/*
 * Builds the fixed JSON pieces that accompany account details and the GET lists: the application
 * block, the current notice, and the news and question items. The base URL is used only to form
 * links; the remaining content is constant text, and each call builds a fresh value.
 */
#include "demo_notices.h"

namespace devbackend {

using nlohmann::ordered_json;

namespace {

std::string str(const QString& text) {
    return text.toStdString();
}

} // namespace

// Both versions are fixed at "4.1". `forced` selects the "appstatus" word, "active" when true and
// "deactive" otherwise, and both links point at baseUrl plus "/download".
ordered_json demoApplication(const QString& baseUrl, bool forced) {
    return ordered_json{{"version", "4.1"},
                        {"versionWin", "4.1"},
                        {"link", str(baseUrl + "/download")},
                        {"linkWin", str(baseUrl + "/download")},
                        {"appstatus", forced ? "active" : "deactive"}};
}

// The dismissed-user string is passed through unchanged as "users"; the notice always has status
// "active" and links to baseUrl plus "/buy".
ordered_json demoNotice(const QString& baseUrl, const QString& dismissedUsers) {
    return ordered_json{
        {"title", "تخفیف ویژه تمدید اشتراک"},
        {"text",
         "تا پایان این هفته، تمدید هر اشتراک سه ماهه با بیست درصد تخفیف انجام می‌شود. برای استفاده "
         "از "
         "این تخفیف کافی است از منوی کناری گزینه خرید اشتراک را بزنید یا از دکمه زیر وارد صفحه خرید شوید."},
        {"link", str(baseUrl + "/buy")},
        {"status", "active"},
        {"users", str(dismissedUsers)}};
}

// Three items, each with status "1"; their "main" values are "1", "0" and "2", and their dates
// stay as written strings.
ordered_json demoNews() {
    return ordered_json::array({
        {{"title", "سرورهای جدید آلمان و هلند به فهرست اضافه شد"},
         {"text", "سه سرور پرسرعت در فرانکفورت و آمستردام به فهرست سرورها اضافه شد. این سرورها برای تماشای "
                  "ویدیو و بازی آنلاین مناسب هستند و از امروز برای همه اشتراک‌ها در "
                  "دسترس‌اند."},
         {"status", "1"},
         {"main", "1"},
         {"date", "1405/09/23"}},
        {{"title", "نسخه جدید برنامه ویندوز منتشر شد"},
         {"text", "نسخه 4.1 با اتصال سریع‌تر و مصرف کمتر حافظه منتشر شد. از منوی کناری گزینه بررسی نسخه جدید "
                  "را "
                  "بزنید."},
         {"status", "1"},
         {"main", "0"},
         {"date", "1405/09/20"}},
        {{"title", "قطعی کوتاه سرورهای ترکیه"},
         {"text", "سرورهای استانبول امشب از ساعت دو تا سه بامداد برای به روز رسانی در دسترس نخواهند بود."},
         {"status", "1"},
         {"main", "2"},
         {"date", "1405/09/18"}},
    });
}

// Three question items, each with status "1" and no date or "main" field.
ordered_json demoQuestions() {
    return ordered_json::array({
        {{"title", "چگونه به سرور وصل شوم؟"},
         {"text", "در صفحه اصلی دکمه اتصال را بزنید. برنامه سرور انتخاب شده را امتحان می‌کند و اگر پاسخ "
                  "ندهد، "
                  "از فهرست سرورها یکی دیگر را انتخاب کنید."},
         {"status", "1"}},
        {{"title", "حجم باقی مانده اشتراکم را کجا ببینم؟"},
         {"text", "منوی کناری را باز کنید؛ ردیف مانده حجم، روزهای باقی مانده و تاریخ پایان اشتراک را نشان "
                  "می‌دهد."},
         {"status", "1"}},
        {{"title", "چرا پس از اتصال سرعت اینترنت کم است و چه کاری می‌توانم برای بهتر شدن آن انجام "
                   "دهم؟"},
         {"text", "از فهرست سرورها تست سرعت را بزنید و سروری با کمترین تاخیر انتخاب کنید. اگر مشکل ادامه داشت "
                  "با پشتیبانی تماس بگیرید."},
         {"status", "1"}},
    });
}

} // namespace devbackend

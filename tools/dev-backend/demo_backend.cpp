/*
 * Answers the client's HTTP requests from state kept in memory. `handle` splits requests by HTTP
 * method. `handlePost` decodes the form and dispatches on its "method" field, either to one of the
 * account helpers or to a short branch written in place. `handleGet` serves the prebuilt PNG
 * badges, the news and questions lists and two fixed IP-information answers. Accounts live in
 * `m_accounts`, keyed by user name: the constructor seeds them and the images, POST operations
 * then change sign-in flags, usage, guest accounts and dismissed notices, and later answers read
 * those changes back.
 */
#include "demo_backend.h"

#include "demo_images.h"
#include "demo_notices.h"
#include "demo_servers.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QUrl>
#include <QUrlQuery>
#include <utility>

Q_LOGGING_CATEGORY(lcDemoBackend, "devbackend.demo")

namespace devbackend {

using nlohmann::ordered_json;

namespace {

// Converts to the `std::string` the json library stores; `toStdString` produces UTF-8, so the
// Persian texts keep their characters.
std::string str(const QString& text) {
    return text.toStdString();
}

// Serializes the body compactly with `dump()`; the status is 200 unless a caller passes another,
// as the GET path does with 400 for an unknown method.
HttpResponse jsonResponse(const ordered_json& body, int status = 200) {
    return HttpResponse{.status = status,
                        .contentType = "application/json; charset=utf-8",
                        .body = QByteArray::fromStdString(body.dump())};
}

// Returns the value of the first pair whose key matches, so a repeated field keeps its first
// value; a missing field gives an empty QString, which matches no method name and no seeded user.
QString field(const QList<std::pair<QString, QString>>& fields, const QString& name) {
    for (const auto& [key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

} // namespace

DemoBackend::DemoBackend(QString baseUrl)
    : m_baseUrl(std::move(baseUrl)), m_listeners(std::make_unique<AwkwardListeners>()) {
    // Every seeded account shares this password; each call of `add` builds a fresh Account and
    // only the name, state, plan and day count differ.
    const QString demoPassword = QStringLiteral("demo1234");
    auto add = [this, &demoPassword](const char* name, const char* state, const char* plan, int days) {
        Account account;
        account.username = QString::fromLatin1(name);
        account.password = demoPassword;
        account.state = QString::fromLatin1(state);
        account.plan = QString::fromLatin1(plan);
        account.subscription = QStringLiteral("اشتراک سه ماهه");
        account.fullGb = QStringLiteral("48.5");
        account.endDate = QStringLiteral("2027-03-09");
        account.daysLeft = days;
        // `insert` replaces any entry of the same name, so adding a name twice keeps only the
        // later account.
        m_accounts.insert(account.username, account);
    };
    add("demo", "success", "Pro", 85);
    add("full", "success", "Full", 120);
    add("endgb", "EndGB", "Pro", 40);
    add("endday", "EndDay", "Pro", 0);
    add("deleted", "success", "Pro", 10);
    // The flags are set after insertion through `operator[]`, which finds the entry just added
    // rather than creating one.
    m_accounts["deleted"].removedAfterSignIn = true;
    add("old", "success", "Pro", 60);
    m_accounts["old"].forcedUpdate = true;
    // "blocked" is stored with state "suspended": login reports it as "success", while details
    // answers "suspended" and the users object marks it "deactive".
    add("blocked", "suspended", "Pro", 12);

    // Images are keyed by the exact request path so `handleGet` can serve them with a single
    // lookup.
    m_images.insert("/user_ban.png", drawBadgePng(96, QColor(0xC6, 0x28, 0x28), BadgeMark::Cross));
    m_images.insert("/server_none.png", drawBadgePng(96, QColor(0x75, 0x75, 0x75), BadgeMark::Dash));
    m_images.insert("/logo.png", drawBadgePng(200, QColor(0x15, 0x65, 0xC0), BadgeMark::Bolt));
    m_images.insert("/server.png", drawBadgePng(96, QColor(0x2E, 0x7D, 0x32), BadgeMark::Bolt));
}

// Only POST and GET are served; any other method gets a 405 plain-text answer.
HttpResponse DemoBackend::handle(const HttpRequest& request) {
    if (request.method == "POST")
        return handlePost(request);
    if (request.method == "GET")
        return handleGet(request);
    return HttpResponse{.status = 405, .contentType = "text/plain", .body = "method not allowed\n"};
}

HttpResponse DemoBackend::handlePost(const HttpRequest& request) {
    // The client sends the path with a doubled slash; a single one is accepted as well.
    if (request.path() != "//api_post.php" && request.path() != "/api_post.php")
        return HttpResponse{.status = 404, .contentType = "text/plain", .body = "not found\n"};
    const auto fields = decodeForm(request.body);
    // The three common fields are read once; a missing field is an empty string, which `find`
    // matches to no account.
    const QString method = field(fields, QStringLiteral("method"));
    const QString username = field(fields, QStringLiteral("username"));
    const QString password = field(fields, QStringLiteral("password"));

    ordered_json answer;
    if (method == "login") {
        answer = login(username, password);
    } else if (method == "login_new") {
        // Guest sign-in needs no user name or password, only the device identifier.
        answer = guestLogin(field(fields, QStringLiteral("deviceIMEI")));
    } else if (method == "details" || method == "data") {
        answer = details(username, password);
    } else if (method == "getWServers") {
        answer = servers(username, password);
    } else if (method == "logout") {
        answer = logout(username, password);
    } else if (method == "delete") {
        // Needs no password. It answers "false" for an unknown name, or when an account flagged
        // removedAfterSignIn is signed in (for example "deleted" after a login), and "true"
        // otherwise; nothing is ever removed from `m_accounts`.
        auto account = m_accounts.constFind(username);
        const bool removed = account == m_accounts.cend() || (account->removedAfterSignIn && account->signedIn);
        answer = ordered_json{{"result", removed ? "false" : "true"}};
    } else if (method == "notification") {
        // Needs no password, so any name is recorded; the set ignores duplicates, and `details`
        // lists every recorded name in the notice.
        m_noticeDismissed.insert(username);
        answer = ordered_json{{"result", "true"}};
    } else if (method == "usage") {
        // "7 MB": the count comes first.
        if (Account* account = find(username, password))
            account->usageMb += field(fields, QStringLiteral("usage")).section(' ', 0, 0).toLongLong();
        // The answer is "true" even when the credentials fail. For "7 MB", `section` keeps "7" and
        // adds 7; a value that does not parse as a number adds 0.
        answer = ordered_json{{"result", "true"}};
    } else {
        // Unknown methods still get status 200, with the answer word "unknown_method".
        answer = ordered_json{{"result", "unknown_method"}};
    }
    // Passwords never reach the log: only the operation, the user and the answer's word.
    qCInfo(lcDemoBackend).noquote() << "POST" << method << "user" << username << "->"
                                    << QString::fromStdString(answer.value("result", std::string()));
    // Every POST answer, successful or not, is sent as JSON with status 200.
    return jsonResponse(answer);
}

HttpResponse DemoBackend::handleGet(const HttpRequest& request) const {
    const QByteArray path = request.path();
    // Images are checked first, against the path alone; the query is read separately, so a query
    // string does not prevent a match.
    if (auto image = m_images.constFind(QString::fromLatin1(path)); image != m_images.cend())
        return HttpResponse{.status = 200, .contentType = "image/png", .body = *image};

    if (path == "/api_get.php") {
        // A missing "method" parameter gives an empty string and falls through to the 400 answer.
        const QString method =
            QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(QStringLiteral("method"));
        ordered_json items = ordered_json::array();
        if (method == "news") {
            items = demoNews();
        } else if (method == "questions") {
            items = demoQuestions();
        } else {
            return jsonResponse(ordered_json{{"error", "unknown method"}}, 400);
        }
        // Both lists are returned under the key "news", whichever method was asked for.
        return jsonResponse(ordered_json{{"news", items}});
    }
    // A fixed answer that describes loopback; nothing from the request is used.
    if (path == "/json/") {
        return jsonResponse(ordered_json{{"status", "success"},
                                         {"country", "Loopback"},
                                         {"countryCode", "LO"},
                                         {"region", "LH"},
                                         {"regionName", "Local host"},
                                         {"city", "127"},
                                         {"zip", "00000"},
                                         {"lat", 35.7},
                                         {"lon", 51.4},
                                         {"timezone", "UTC"},
                                         {"isp", "Zelvan dev backend"},
                                         {"org", "Zelvan"},
                                         {"as", "AS64512 Zelvan"},
                                         {"query", "127.0.0.1"}});
    }
    // The same fixed loopback data in the second field layout, with numeric offset and asn.
    if (path == "/geoip") {
        return jsonResponse(ordered_json{{"ip", "127.0.0.1"},
                                         {"continent_code", "AS"},
                                         {"country", "Loopback"},
                                         {"country_code", "LO"},
                                         {"country_code3", "LOO"},
                                         {"region", "Local host"},
                                         {"region_code", "LH"},
                                         {"city", "127"},
                                         {"latitude", 35.7},
                                         {"longitude", 51.4},
                                         {"timezone", "UTC"},
                                         {"offset", 0},
                                         {"asn", 64512},
                                         {"organization", "Zelvan dev backend"}});
    }
    return HttpResponse{.status = 404, .contentType = "text/plain", .body = "not found\n"};
}

// Both the name and the password must match exactly. The pointer refers into the hash, and a later
// insert into `m_accounts` (as `guestLogin` does) can move entries, so callers use it immediately
// and never keep it.
DemoBackend::Account* DemoBackend::find(const QString& username, const QString& password) {
    auto found = m_accounts.find(username);
    return found != m_accounts.end() && found->password == password ? &*found : nullptr;
}

const DemoBackend::Account* DemoBackend::find(const QString& username, const QString& password) const {
    auto found = m_accounts.constFind(username);
    return found != m_accounts.cend() && found->password == password ? &*found : nullptr;
}

// The stored password is echoed back. "active" becomes "deactive" only for state "suspended";
// every other state, including "EndGB", reads "active".
ordered_json DemoBackend::usersObject(const Account& account) const {
    return ordered_json{{"username", str(account.username)},
                        {"password", str(account.password)},
                        {"subscription", str(account.subscription)},
                        {"permium", str(account.plan)},
                        {"full", str(account.fullGb)},
                        {"active", account.state == "suspended" ? "deactive" : "active"},
                        {"date", str(account.endDate)},
                        {"oprator", "all"}};
}

// Wrong credentials answer "current". An account that is already signed in answers "duplicate"
// whatever its state; otherwise the state word is returned, with "suspended" reported as
// "success". For example, "endgb" answers "EndGB" the first time and "duplicate" the second, until
// logout clears the flag.
ordered_json DemoBackend::login(const QString& username, const QString& password) {
    Account* account = find(username, password);
    if (!account)
        return ordered_json{{"result", "current"}};
    QString word = account->signedIn ? QStringLiteral("duplicate") : account->state;
    if (word == "suspended")
        word = QStringLiteral("success");
    account->signedIn = true;
    return ordered_json{{"result", str(word)},
                        {"users", usersObject(*account)},
                        {"days", account->daysLeft},
                        {"settings", {{"app_text", "به Zelvan خوش آمدید"}}}};
}

// An empty identifier, or the client's failure text, answers "banned". A new device gets a guest
// account and the word "success"; a device seen before returns to its guest account with
// "success1".
ordered_json DemoBackend::guestLogin(const QString& deviceId) {
    if (deviceId.isEmpty() || deviceId == "Failed to get deviceId.")
        return ordered_json{{"result", "banned"}};
    QString word = QStringLiteral("success1");
    auto known = m_guestsByDevice.constFind(deviceId);
    if (known == m_guestsByDevice.cend()) {
        // The SHA-256 hex digest gives a name and password derived from the identifier: the first
        // 8 hex characters follow "guest-" in the name, and the next 12 characters form the
        // password. The same device therefore always gets the same credentials.
        const QByteArray digest = QCryptographicHash::hash(deviceId.toUtf8(), QCryptographicHash::Sha256).toHex();
        Account guest;
        guest.username = QStringLiteral("guest-") + QString::fromLatin1(digest.left(8));
        guest.password = QString::fromLatin1(digest.mid(8, 12));
        guest.plan = QStringLiteral("Free");
        guest.subscription = QStringLiteral("مهمان");
        guest.fullGb = QStringLiteral("2");
        guest.endDate = QStringLiteral("2027-01-14");
        guest.daysLeft = 30;
        m_accounts.insert(guest.username, guest);
        known = m_guestsByDevice.insert(deviceId, guest.username);
        word = QStringLiteral("success");
    }
    // `known` points at the device's user name, either found or just inserted; `operator[]` then
    // finds that account. Guests keep the default state "success".
    Account& guest = m_accounts[*known];
    guest.signedIn = true;
    return ordered_json{{"result", str(word)},
                        {"users", usersObject(guest)},
                        {"days", guest.daysLeft},
                        {"settings", {{"app_text", "به Zelvan خوش آمدید"}}}};
}

// Wrong credentials answer "logout". Unlike `login`, the state word is returned unchanged, so
// "blocked" answers "suspended" here.
ordered_json DemoBackend::details(const QString& username, const QString& password) const {
    const Account* account = find(username, password);
    if (!account)
        return ordered_json{{"result", "logout"}};
    // Builds the dismissed-user list with a "|" around each name, e.g. {"demo"} gives "|demo|",
    // and an empty set gives "|". The QSet's iteration order is unspecified, so the order of
    // several names may vary.
    QString noticeUsers = QStringLiteral("|");
    for (const QString& user : m_noticeDismissed)
        noticeUsers += user + QStringLiteral("|");
    // "credit" repeats daysLeft, and "application" carries the account's forcedUpdate flag.
    return ordered_json{{"result", str(account->state)},
                        {"users", usersObject(*account)},
                        {"application", demoApplication(m_baseUrl, account->forcedUpdate)},
                        {"support",
                         {{"title_buy", "خرید اشتراک"},
                          {"name_buy", "تمدید یا خرید اشتراک جدید"},
                          {"title_channel", "پشتیبانی"},
                          {"name_channel", "گفتگو با پشتیبانی"}}},
                        {"agents",
                         {{"link", str(m_baseUrl + "/buy")},
                          {"link2", str(m_baseUrl + "/support")},
                          {"app", "Zelvan"},
                          {"logo", str(m_baseUrl + "/logo.png")}}},
                        {"notification", demoNotice(m_baseUrl, noticeUsers)},
                        {"settings", {{"app_text", "به Zelvan خوش آمدید"}}},
                        {"credit", account->daysLeft}};
}

// Defined here, where AwkwardListeners is a complete type, because the header only
// forward-declares it and `unique_ptr` needs the complete type to delete it.
DemoBackend::~DemoBackend() = default;

// Server links reuse the host of the base URL; `port(80)` gives 80 when the URL names no port.
ordered_json DemoBackend::serverList() const {
    const QUrl base(m_baseUrl);
    return demoServerList(m_baseUrl, base.host(), static_cast<quint16>(base.port(80)), *m_listeners);
}

// Only state "success" gets the list; any other state word is returned alone, e.g. "EndDay" or
// "suspended".
ordered_json DemoBackend::servers(const QString& username, const QString& password) const {
    const Account* account = find(username, password);
    if (!account)
        return ordered_json{{"result", "logout"}};
    if (account->state != "success")
        return ordered_json{{"result", str(account->state)}};
    return ordered_json{{"result", "success"}, {"confs", serverList()}};
}

// Wrong credentials answer "false"; success clears signedIn, so the next login no longer answers
// "duplicate".
ordered_json DemoBackend::logout(const QString& username, const QString& password) {
    Account* account = find(username, password);
    if (!account)
        return ordered_json{{"result", "false"}};
    account->signedIn = false;
    return ordered_json{{"result", "true"}};
}

} // namespace devbackend

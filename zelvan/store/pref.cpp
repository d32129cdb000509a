#include "store/pref.h"

#include "async/detached.h"
#include "platform/data_protection.h"
#include "store/box.h"
#include "store/protected_password.h"
#include "store/serial_worker.h"
#include "store/store_log.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"

#include <QPointer>
#include <QStandardPaths>
#include <stdexcept>

namespace zelvan {

namespace {

using store::Box;
using store::BoxKey;
using store::BoxRecord;
using store::BoxValue;

struct OpenStore {
    std::shared_ptr<store::SerialWorker> worker;
    std::unique_ptr<Box> data;
    std::unique_ptr<Box> appBox; // opened and never used; held so that its lock lasts as long as the others
    std::unique_ptr<Box> vpnClassBox;
    std::unique_ptr<platform::DataProtection> protection;
};

// The one store of the process, as the client's static interface needs; tests reopen it in temp folders.
std::unique_ptr<OpenStore>& openStore() {
    static std::unique_ptr<OpenStore> instance;
    return instance;
}

std::filesystem::path toPath(const QString& folder) {
    return std::filesystem::path(folder.toStdU16String());
}

const BoxValue* stored(const char* key) {
    const auto& store = openStore();
    return store ? store->data->get(BoxKey(std::string(key))) : nullptr;
}

QString readText(const char* key) {
    const auto* text = stored(key) ? std::get_if<std::string>(stored(key)) : nullptr;
    return text ? QString::fromStdString(*text) : QString();
}

bool readFlag(const char* key, bool absent) {
    const auto* flag = stored(key) ? std::get_if<bool>(stored(key)) : nullptr;
    return flag ? *flag : absent;
}

/// A task that raises `error` when awaited, for failures found before any work starts.
QCoro::Task<void> failed(std::exception_ptr error) {
    std::rethrow_exception(error);
    co_return;
}

QCoro::Task<void> write(const char* key, BoxValue value) {
    const auto& store = openStore();
    if (!store)
        return failed(std::make_exception_ptr(
            std::logic_error(std::string("The settings store is not open; \"") + key + "\" was not written.")));
    return store->data->put(BoxKey(std::string(key)), std::move(value));
}

void startWrite(const char* key, BoxValue value) {
    detached(write(key, std::move(value)));
}

void writeText(const char* key, const QString& value) {
    startWrite(key, value.toStdString());
}

QString defaultDocumentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw std::runtime_error("The Documents folder of the current user cannot be determined.");
    return folder;
}

} // namespace

Pref* Pref::instance() {
    static Pref* notifier = new Pref(); // lives as long as the process: listeners may outlast any store
    return notifier;
}

QCoro::Task<void> Pref::initializeStore() {
    try {
        return initializeStore(StoreLocations{defaultDocumentsFolder(),
                                              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)});
    } catch (...) {
        return failed(std::current_exception());
    }
}

QCoro::Task<void> Pref::initializeStore(StoreLocations locations) {
    if (openStore())
        throw std::logic_error("The settings store is already open.");
    if (locations.documentsFolder.isEmpty())
        throw std::runtime_error("The Documents folder of the current user cannot be determined.");
    const auto folder = toPath(locations.documentsFolder);

    auto registry = std::make_shared<store::AdapterRegistry>();
    registry->registerAdapter(std::make_shared<store::VPNClassAdapter>());

    auto opening = std::make_unique<OpenStore>();
    opening->worker = std::make_shared<store::SerialWorker>();
    // Each task is named before it is awaited (see box.cpp on g++ 12 and temporaries across co_await).
    auto data = Box::open(opening->worker, folder, "data", registry);
    opening->data = co_await std::move(data);
    auto appBox = Box::open(opening->worker, folder, "appBox", registry);
    opening->appBox = co_await std::move(appBox);
    auto vpnClassBox = Box::open(opening->worker, folder, "vpnClassBox", registry);
    opening->vpnClassBox = co_await std::move(vpnClassBox);
    opening->protection = std::make_unique<platform::DataProtection>(toPath(locations.keyFolder));
    if (openStore())
        throw std::logic_error("The settings store was opened twice at the same time.");
    QObject::connect(opening->vpnClassBox.get(), &Box::changed, instance(), &Pref::vpnClassBoxChanged);
    openStore() = std::move(opening);
}

QCoro::Task<void> Pref::closeStore() {
    std::unique_ptr<OpenStore> closing = std::move(openStore());
    if (!closing)
        co_return;
    // One job behind every write made so far: when it is done, they are.
    auto flushing = closing->data->flush();
    co_await std::move(flushing);
}

QString Pref::password() {
    const QString value = readText("password");
    return openStore() ? store::restorePassword(*openStore()->protection, value) : value;
}

void Pref::setPassword(const QString& value) {
    const auto& store = openStore();
    if (!store) {
        detached(write("password", std::monostate{})); // reports the closed store
        return;
    }
    // Protection fails only when the key cannot be made or read; the failure is logged like a failed write,
    // and the value in memory stays as it was.
    try {
        detached(write("password", store::protectPassword(*store->protection, value).toStdString()));
    } catch (...) {
        detached(failed(std::current_exception()));
    }
}

bool Pref::fisrtTime() {
    return readFlag("fisrtTime", true);
}

QCoro::Task<void> Pref::setFisrtTime() {
    return write("fisrtTime", false);
}

std::optional<VPNClass> Pref::vpnClass() {
    const auto& store = openStore();
    const BoxValue* first = store ? store->vpnClassBox->first() : nullptr;
    const auto* record = first ? std::get_if<BoxRecord>(first) : nullptr;
    const auto* server = record ? std::any_cast<VPNClass>(&record->value) : nullptr;
    return server ? std::optional<VPNClass>(*server) : std::nullopt;
}

QCoro::Task<void> Pref::setVpnClass(VPNClass record) {
    const auto& store = openStore();
    if (!store)
        throw std::logic_error("The settings store is not open; the server was not saved.");
    const QPointer<Box> box(store->vpnClassBox.get());
    auto clearing = box->clear();
    co_await std::move(clearing);
    if (!box)
        throw std::logic_error("The settings store was closed while the server was saved.");
    auto adding = box->add(BoxRecord{store::VPNClassAdapter::kTypeId, std::move(record)});
    co_await std::move(adding);
}

bool Pref::isLogin() {
    return readFlag("isLogin", false);
}
void Pref::setIsLogin(bool value) {
    startWrite("isLogin", value);
}
QString Pref::username() {
    return readText("username");
}
void Pref::setUsername(const QString& value) {
    writeText("username", value);
}
QString Pref::status() {
    return readText("status");
}
void Pref::setStatus(const QString& value) {
    writeText("status", value);
}
QString Pref::subscription() {
    return readText("subscription");
}
void Pref::setSubscription(const QString& value) {
    writeText("subscription", value);
}
QString Pref::pro() {
    return readText("pro");
}
void Pref::setPro(const QString& value) {
    writeText("pro", value);
}
QString Pref::full() {
    return readText("full");
}
void Pref::setFull(const QString& value) {
    writeText("full", value);
}
QString Pref::date() {
    return readText("date");
}
void Pref::setDate(const QString& value) {
    writeText("date", value);
}
QString Pref::oprator() {
    return readText("oprator");
}
void Pref::setOprator(const QString& value) {
    writeText("oprator", value);
}
QString Pref::days() {
    return readText("days");
}
void Pref::setDays(const QString& value) {
    writeText("days", value);
}
bool Pref::isActive() {
    return readFlag("isActive", false);
}
void Pref::setIsActive(bool value) {
    startWrite("isActive", value);
}
bool Pref::isDay() {
    return readFlag("isDay", false);
}
void Pref::setIsDay(bool value) {
    startWrite("isDay", value);
}
bool Pref::isGB() {
    return readFlag("isGB", false);
}
void Pref::setIsGB(bool value) {
    startWrite("isGB", value);
}
QString Pref::version() {
    return readText("version");
}
void Pref::setVersion(const QString& value) {
    writeText("version", value);
}
QString Pref::versionWin() {
    return readText("versionWin");
}
void Pref::setVersionWin(const QString& value) {
    writeText("versionWin", value);
}
QString Pref::link() {
    return readText("link");
}
void Pref::setLink(const QString& value) {
    writeText("link", value);
}
QString Pref::linkWin() {
    return readText("linkWin");
}
void Pref::setLinkWin(const QString& value) {
    writeText("linkWin", value);
}
QString Pref::sure() {
    return readText("sure");
}
void Pref::setSure(const QString& value) {
    writeText("sure", value);
}
QString Pref::title_buy() {
    return readText("title_buy");
}
void Pref::setTitle_buy(const QString& value) {
    writeText("title_buy", value);
}
QString Pref::name_buy() {
    return readText("name_buy");
}
void Pref::setName_buy(const QString& value) {
    writeText("name_buy", value);
}
QString Pref::buy() {
    return readText("buy");
}
void Pref::setBuy(const QString& value) {
    writeText("buy", value);
}
QString Pref::title_support() {
    return readText("title_support");
}
void Pref::setTitle_support(const QString& value) {
    writeText("title_support", value);
}
QString Pref::name_support() {
    return readText("name_support");
}
void Pref::setName_support(const QString& value) {
    writeText("name_support", value);
}
QString Pref::support() {
    return readText("support");
}
void Pref::setSupport(const QString& value) {
    writeText("support", value);
}
QString Pref::not_name() {
    return readText("not_name");
}
void Pref::setNot_name(const QString& value) {
    writeText("not_name", value);
}
QString Pref::not_text() {
    return readText("not_text");
}
void Pref::setNot_text(const QString& value) {
    writeText("not_text", value);
}
QString Pref::not_link() {
    return readText("not_link");
}
void Pref::setNot_link(const QString& value) {
    writeText("not_link", value);
}
QString Pref::not_status() {
    return readText("not_status");
}
void Pref::setNot_status(const QString& value) {
    writeText("not_status", value);
}
QString Pref::not_users() {
    return readText("not_users");
}
void Pref::setNot_users(const QString& value) {
    writeText("not_users", value);
}
QString Pref::app_name() {
    return readText("app_name");
}
void Pref::setApp_name(const QString& value) {
    writeText("app_name", value);
}
QString Pref::app_text() {
    return readText("app_text");
}
void Pref::setApp_text(const QString& value) {
    writeText("app_text", value);
}
QString Pref::app_logo() {
    return readText("app_logo");
}
void Pref::setApp_logo(const QString& value) {
    writeText("app_logo", value);
}
bool Pref::isConnectWin() {
    return readFlag("isConnectWin", false);
}
void Pref::setIsConnectWin(bool value) {
    startWrite("isConnectWin", value);
}
bool Pref::isConnect() {
    return readFlag("isConnect", false);
}
void Pref::setIsConnect(bool value) {
    startWrite("isConnect", value);
}

} // namespace zelvan

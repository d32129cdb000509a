#include "store/settings.h"

#include "async/detached.h"
#include "platform/data_protection.h"
#include "store/box.h"
#include "store/protected_password.h"
#include "store/serial_worker.h"
#include "store/type_adapter.h"
#include "store/vpn_class_adapter.h"

#include <QPointer>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace zelvan {

using store::Box;
using store::BoxKey;
using store::BoxRecord;
using store::BoxValue;

namespace {

std::filesystem::path toPath(const QString& folder) {
    return std::filesystem::path(folder.toStdU16String());
}

bool isPassword(TextKey key) {
    return std::strcmp(key.name, keys::password.name) == 0;
}

} // namespace

Settings::Settings() = default;
Settings::~Settings() = default;

QCoro::Task<std::unique_ptr<Settings>> Settings::open(StoreLocations locations) {
    if (locations.documentsFolder.isEmpty())
        throw std::runtime_error("The Documents folder of the current user cannot be determined.");
    const auto folder = toPath(locations.documentsFolder);

    auto registry = std::make_shared<store::AdapterRegistry>();
    registry->registerAdapter(std::make_shared<store::VPNClassAdapter>());

    std::unique_ptr<Settings> settings(new Settings());
    settings->m_worker = std::make_shared<store::SerialWorker>();
    // Each task is named before it is awaited (see box.cpp on g++ 12 and temporaries across co_await).
    auto data = Box::open(settings->m_worker, folder, "data", registry);
    settings->m_data = co_await std::move(data);
    auto appBox = Box::open(settings->m_worker, folder, "appBox", registry);
    settings->m_appBox = co_await std::move(appBox);
    auto vpnClassBox = Box::open(settings->m_worker, folder, "vpnClassBox", registry);
    settings->m_vpnClassBox = co_await std::move(vpnClassBox);
    settings->m_protection = std::make_unique<platform::DataProtection>(toPath(locations.keyFolder));
    Settings* raw = settings.get();
    connect(settings->m_vpnClassBox.get(), &Box::changed, raw,
            [raw] { emit raw->changed(QString::fromLatin1(kChosenServerKey)); });
    co_return settings;
}

QString Settings::text(TextKey key) const {
    const BoxValue* value = m_data->get(BoxKey(std::string(key.name)));
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    const QString stored = text ? QString::fromStdString(*text) : QString();
    return isPassword(key) ? store::restorePassword(*m_protection, stored) : stored;
}

void Settings::set(TextKey key, const QString& value) {
    if (std::string_view(key.name) == std::string_view(keys::username.name) && value != text(key))
        ++m_accountChanges;
    if (!isPassword(key)) {
        detached(writeValue(key.name, value.toStdString()));
        return;
    }
    // Protection fails only when the key cannot be made or read; the failure is logged like a failed write,
    // and the value in memory stays as it was.
    QString sealed;
    try {
        sealed = store::protectPassword(*m_protection, value);
    } catch (...) {
        detached([](std::exception_ptr error) -> QCoro::Task<void> {
            std::rethrow_exception(error);
            co_return;
        }(std::current_exception()));
        return;
    }
    detached(writeValue(key.name, sealed.toStdString()));
}

SessionKey Settings::sessionKey() const {
    return SessionKey{text(keys::username), m_accountChanges};
}

bool Settings::flag(FlagKey key) const {
    const BoxValue* value = m_data->get(BoxKey(std::string(key.name)));
    const auto* flag = value ? std::get_if<bool>(value) : nullptr;
    return flag ? *flag : key.absent;
}

void Settings::set(FlagKey key, bool value) {
    detached(writeValue(key.name, value));
}

QCoro::Task<void> Settings::write(FlagKey key, bool value) {
    return writeValue(key.name, value);
}

QCoro::Task<void> Settings::writeValue(const char* key, BoxValue value) {
    // Not a coroutine: the memory changes, and the change is reported, within the call.
    auto writing = m_data->put(BoxKey(std::string(key)), std::move(value));
    emit changed(QString::fromLatin1(key));
    return writing;
}

std::optional<VPNClass> Settings::vpnClass() const {
    const BoxValue* first = m_vpnClassBox->first();
    const auto* record = first ? std::get_if<BoxRecord>(first) : nullptr;
    const auto* server = record ? std::any_cast<VPNClass>(&record->value) : nullptr;
    return server ? std::optional<VPNClass>(*server) : std::nullopt;
}

QCoro::Task<void> Settings::setVpnClass(VPNClass record) {
    const std::uint64_t save = ++m_lastServerSave;
    const QPointer<Settings> self(this);
    auto clearing = m_vpnClassBox->clear();
    co_await std::move(clearing);
    if (!self)
        throw std::logic_error("The settings store was closed while the server was saved.");
    // A save called after this one clears after this clear, and so would leave this record beside its own
    // under a second key: only the last save adds its record.
    if (save != m_lastServerSave)
        co_return;
    auto adding = m_vpnClassBox->add(BoxRecord{store::VPNClassAdapter::kTypeId, std::move(record)});
    co_await std::move(adding);
}

QCoro::Task<void> Settings::flush() {
    // One job behind every write made so far: when it is done, they are.
    return m_data->flush();
}

} // namespace zelvan

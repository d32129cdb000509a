/*
 * Keeps the process's one Settings in a function-local static and routes the static Pref calls to
 * it. Reads fall back to each key's default while no store is open. Writes go to the store, or
 * else start a detached task that fails with logic_error. initializeStore must complete before
 * reads see stored values, and closeStore empties the slot before flushing.
 */
#include "store/pref.h"

#include "async/detached.h"

#include <QStandardPaths>
#include <stdexcept>

namespace zelvan {

namespace {

// The one store of the process, as the static face needs; tests reopen it in temp folders.
std::unique_ptr<Settings>& openStore() {
    static std::unique_ptr<Settings> instance;
    return instance;
}

/// A task that raises `error` when awaited, for failures found before any work starts.
QCoro::Task<void> failed(std::exception_ptr error) {
    std::rethrow_exception(error);
    // The co_return makes this a coroutine, so the exception is held by the task and raised where
    // the task is awaited, not in the caller.
    co_return;
}

QCoro::Task<void> notOpen(const char* key) {
    return failed(std::make_exception_ptr(
        std::logic_error(std::string("The settings store is not open; \"") + key + "\" was not written.")));
}

template <typename Key> auto read(Key key) {
    const auto& store = openStore();
    // A flag key falls back to its own absent value; a text key with no store reads as an empty
    // QString.
    if constexpr (std::is_same_v<Key, FlagKey>)
        return store ? store->flag(key) : key.absent;
    else
        return store ? store->text(key) : QString();
}

// Setters return nothing, so the not-open failure can only surface through the detached task.
template <typename Key, typename Value> void write(Key key, const Value& value) {
    if (const auto& store = openStore())
        store->set(key, value);
    else
        detached(notOpen(key.name));
}

} // namespace

QCoro::Task<void> Pref::initializeStore() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return initializeStore(
        StoreLocations{documents, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)});
}

QCoro::Task<void> Pref::initializeStore(StoreLocations locations) {
    if (openStore())
        throw std::logic_error("The settings store is already open.");
    auto opening = Settings::open(std::move(locations));
    std::unique_ptr<Settings> settings = co_await std::move(opening);
    // This is checked again after the await because another initializeStore may have finished
    // while this one was opening, and its store must not be replaced.
    if (openStore())
        throw std::logic_error("The settings store was opened twice at the same time.");
    openStore() = std::move(settings);
}

QCoro::Task<void> Pref::closeStore() {
    // Taking the store out first makes every later read and write see a closed store, even while
    // the flush below is still running; the Settings is destroyed when this coroutine ends.
    std::unique_ptr<Settings> closing = std::move(openStore());
    if (!closing)
        co_return;
    auto flushing = closing->flush();
    co_await std::move(flushing);
}

Settings* Pref::settings() {
    return openStore().get();
}

#define ZELVAN_PREF_TEXT(name, Name)                                                                              \
    QString Pref::name() {                                                                                        \
        return read(keys::name);                                                                                  \
    }                                                                                                             \
    void Pref::set##Name(const QString& value) {                                                                  \
        write(keys::name, value);                                                                                 \
    }
#define ZELVAN_PREF_FLAG(name, Name, absent)                                                                      \
    bool Pref::name() {                                                                                           \
        return read(keys::name);                                                                                  \
    }                                                                                                             \
    void Pref::set##Name(bool value) {                                                                            \
        write(keys::name, value);                                                                                 \
    }
// Defines a getter and a setter for each key that ZELVAN_SETTING_KEYS lists, using the two macros
// above.
ZELVAN_SETTING_KEYS(ZELVAN_PREF_TEXT, ZELVAN_PREF_FLAG)
#undef ZELVAN_PREF_TEXT
#undef ZELVAN_PREF_FLAG

QCoro::Task<void> Pref::setFisrtTime() {
    const auto& store = openStore();
    // Unlike the macro setters, this returns the store's write task, so the caller can wait for
    // the value to reach the file.
    return store ? store->write(keys::fisrtTime, false) : notOpen(keys::fisrtTime.name);
}

std::optional<VPNClass> Pref::vpnClass() {
    const auto& store = openStore();
    return store ? store->vpnClass() : std::nullopt;
}

QCoro::Task<void> Pref::setVpnClass(VPNClass record) {
    const auto& store = openStore();
    if (!store)
        return failed(std::make_exception_ptr(
            std::logic_error("The settings store is not open; the server was not saved.")));
    return store->setVpnClass(std::move(record));
}

} // namespace zelvan

#include "store/box.h"

#include "store/box_error.h"
#include "store/box_file.h"
#include "store/serial_worker.h"
#include "store/store_log.h"
#include "store/type_adapter.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <limits>

namespace zelvan::store {

namespace {

/// A compaction that fails leaves a longer file but loses nothing; the write before it still counts.
std::optional<std::string> compactQuietly(BoxFile& file) {
    try {
        file.compactIfDue();
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

// g++ 12 may destroy twice a temporary that lives across a co_await (a lambda handed by value, a parameter
// object of the awaited call). The coroutines here therefore build their jobs with these functions and
// await only named tasks.
auto openingJob(const std::filesystem::path& folder, const std::string& name,
                const std::shared_ptr<const AdapterRegistry>& registry) {
    return [folder, name, registry] {
        return BoxFile::open(folder, name, registry);
    };
}

auto appendingJob(std::shared_ptr<BoxFile> file, FrameEntry entry) {
    return [file = std::move(file), entry = std::move(entry)] {
        file->append({&entry, 1});
        return compactQuietly(*file);
    };
}

auto clearingJob(std::shared_ptr<BoxFile> file) {
    return [file = std::move(file)] {
        file->clear();
    };
}

template <typename V> std::uint64_t nextIntegerKeyAfter(const std::map<BoxKey, V>& values) {
    std::uint64_t next = 0;
    for (const auto& [key, value] : values) {
        const auto* number = std::get_if<std::uint32_t>(&key);
        if (!number)
            break; // integer keys sort first
        next = std::uint64_t(*number) + 1;
    }
    return next;
}

} // namespace

Box::Box(std::string name, std::shared_ptr<SerialWorker> worker, std::shared_ptr<BoxFile> file)
    : m_name(std::move(name)), m_worker(std::move(worker)), m_file(std::move(file)),
      m_state(std::make_shared<State>()) {}

Box::~Box() = default;

QCoro::Task<std::unique_ptr<Box>> Box::open(std::shared_ptr<SerialWorker> worker, std::filesystem::path folder,
                                            std::string name, std::shared_ptr<const AdapterRegistry> registry) {
    auto opening = worker->run(openingJob(folder, name, registry));
    OpenedBox opened = co_await std::move(opening);
    if (opened.cutBytes > 0)
        qCWarning(lcStore) << "Box" << name.c_str() << "had a damaged tail of" << opened.cutBytes
                           << "bytes; it was cut off.";
    std::unique_ptr<Box> box(new Box(name, worker, std::shared_ptr<BoxFile>(std::move(opened.file))));
    for (auto& [key, value] : opened.values)
        box->m_state->values.emplace(key, Entry{std::move(value), 0});
    box->m_state->nextIntegerKey = nextIntegerKeyAfter(box->m_state->values);
    co_return box;
}

const BoxValue* Box::get(const BoxKey& key) const {
    const auto it = m_state->values.find(key);
    return it == m_state->values.end() ? nullptr : &it->second.value;
}

const BoxValue* Box::first() const {
    return m_state->values.empty() ? nullptr : &m_state->values.begin()->second.value;
}

std::size_t Box::size() const {
    return m_state->values.size();
}

QCoro::Task<void> Box::put(BoxKey key, BoxValue value) {
    // Not a coroutine: the memory changes within the call, whether or not anyone awaits the task.
    const std::uint64_t writeNumber = m_state->nextWriteNumber++;
    std::optional<Entry> previous;
    if (const auto it = m_state->values.find(key); it != m_state->values.end())
        previous = it->second;
    m_state->values.insert_or_assign(key, Entry{value, writeNumber});
    if (const auto* number = std::get_if<std::uint32_t>(&key))
        m_state->nextIntegerKey = std::max(m_state->nextIntegerKey, std::uint64_t(*number) + 1);
    m_state->pending[key].push_back(PendingWrite{writeNumber, std::move(previous)});
    emit changed();
    auto writing = m_worker->run(appendingJob(m_file, FrameEntry{key, std::move(value)}));
    return settleWrite(m_state, this, std::move(key), std::move(writing));
}

QCoro::Task<void> Box::settleWrite(std::shared_ptr<State> state, QPointer<Box> self, BoxKey key,
                                   QCoro::Task<std::optional<std::string>> writing) {
    std::exception_ptr failure;
    try {
        const std::optional<std::string> compactionFailure = co_await std::move(writing);
        if (compactionFailure)
            qCWarning(lcStore) << "Compaction failed:" << compactionFailure->c_str();
    } catch (...) {
        failure = std::current_exception();
    }
    if (settle(*state, key, failure != nullptr) && self)
        emit self->changed();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<std::uint32_t> Box::add(BoxValue value) {
    if (m_state->nextIntegerKey > std::numeric_limits<std::uint32_t>::max())
        throw BoxError(BoxErrorKind::InvalidArgument, "Box \"" + m_name + "\" has no free integer key left.");
    const auto key = std::uint32_t(m_state->nextIntegerKey);
    auto writing = put(key, std::move(value));
    co_await std::move(writing);
    co_return key;
}

QCoro::Task<void> Box::clear() {
    const auto state = m_state;
    const QPointer<Box> self(this);
    const std::uint64_t clearNumber = state->nextWriteNumber++;
    auto clearing = m_worker->run(clearingJob(m_file));
    co_await std::move(clearing);

    // Follow-ups run in job order, so every write made before the clear has settled by now and only later
    // writes are pending; what they replaced in memory is no longer in the file.
    bool removed = false;
    for (auto it = state->values.begin(); it != state->values.end();) {
        if (it->second.writeNumber < clearNumber) {
            it = state->values.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    for (auto& [key, writes] : state->pending)
        writes.front().previous.reset();
    state->nextIntegerKey = nextIntegerKeyAfter(state->values);
    if (removed && self)
        emit self->changed();
}

QCoro::Task<void> Box::flush() {
    return m_worker->run([] {});
}

bool Box::settle(State& state, const BoxKey& key, bool failed) {
    const auto chain = state.pending.find(key);
    PendingWrite finished = std::move(chain->second.front());
    chain->second.pop_front();
    bool memoryChanged = false;
    if (failed) {
        if (!chain->second.empty()) {
            // The next write of the key now replaces what this one would have replaced.
            chain->second.front().previous = std::move(finished.previous);
        } else {
            if (finished.previous)
                state.values.insert_or_assign(key, std::move(*finished.previous));
            else
                state.values.erase(key);
            memoryChanged = true;
        }
    }
    if (chain->second.empty())
        state.pending.erase(chain);
    return memoryChanged;
}

} // namespace zelvan::store

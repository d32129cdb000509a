#pragma once

#include "store/box_value.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zelvan::store {

class AdapterRegistry;
class BoxFile;
class SerialWorker;

/// An open box: all its values in memory, its file written through the store's worker.
///
/// A write changes the value in memory at once and returns a task that completes when the frame has
/// reached the file; writes reach the file in call order. When the file write fails, the value in memory
/// goes back to what it was before that write (unless a later write to the key has replaced it) and the
/// task raises the failure. Reads never touch the disk. Use on the worker's home thread only.
class Box : public QObject {
    Q_OBJECT

public:
    /// Opens the box `name` in `folder` on the worker, reading the whole file into memory.
    static QCoro::Task<std::unique_ptr<Box>> open(std::shared_ptr<SerialWorker> worker,
                                                  std::filesystem::path folder, std::string name,
                                                  std::shared_ptr<const AdapterRegistry> registry);
    ~Box() override;

    const std::string& name() const { return m_name; }
    /// The value under `key`, or nullptr. Valid until the next change of the box.
    const BoxValue* get(const BoxKey& key) const;
    /// The first value in key order (integer keys before texts), or nullptr.
    const BoxValue* first() const;
    std::size_t size() const;

    QCoro::Task<void> put(BoxKey key, BoxValue value);
    /// Stores `value` under the next free integer key and gives that key.
    QCoro::Task<std::uint32_t> add(BoxValue value);
    /// Empties the file first and then the memory; integer keys start again from 0. Values written after
    /// the call stay.
    QCoro::Task<void> clear();
    /// Completes when every write made so far has reached the file (or failed).
    QCoro::Task<void> flush();

signals:
    /// The box's content in memory changed: a write, a clear, or a failed write undone.
    void changed();

private:
    struct Entry {
        BoxValue value;
        std::uint64_t writeNumber = 0; // 0: read from the file
    };
    struct PendingWrite {
        std::uint64_t writeNumber = 0;
        std::optional<Entry> previous; // what the write replaced in memory
    };
    // Shared with the running writes, so that a write finishing after the box is gone touches no freed memory.
    struct State {
        std::map<BoxKey, Entry> values;
        std::map<BoxKey, std::deque<PendingWrite>> pending; // per key, oldest first
        std::uint64_t nextWriteNumber = 1;
        std::uint64_t nextIntegerKey = 0;
    };

    Box(std::string name, std::shared_ptr<SerialWorker> worker, std::shared_ptr<BoxFile> file);
    static QCoro::Task<void> settleWrite(std::shared_ptr<State> state, QPointer<Box> self, BoxKey key,
                                         QCoro::Task<std::optional<std::string>> writing);
    /// Takes a finished write off its key's queue; after a failure hands its "before" value on to the next
    /// write of the key, or puts it back in memory. Returns whether the memory changed.
    static bool settle(State& state, const BoxKey& key, bool failed);

    std::string m_name;
    std::shared_ptr<SerialWorker> m_worker;
    std::shared_ptr<BoxFile> m_file; // used on the worker thread only
    std::shared_ptr<State> m_state;
};

} // namespace zelvan::store

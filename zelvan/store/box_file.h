#pragma once

#include "store/box_frame.h"
#include "store/box_value.h"
#include "store/file_lock.h"
#include "store/random_access_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace zelvan::store {

class AdapterRegistry;
class BoxFile;

/// The files of one box in the store's folder, named after the box in lower case.
struct BoxPaths {
    std::filesystem::path box;        ///< the frames: "<name>.hive"
    std::filesystem::path compaction; ///< exists only while the box file is rewritten: "<name>.hivec"
    std::filesystem::path lock;       ///< locked while the box is open: "<name>.lock"

    static BoxPaths of(const std::filesystem::path& folder, std::string_view boxName);
};

/// What opening a box found.
struct OpenedBox {
    std::unique_ptr<BoxFile> file;
    std::map<BoxKey, BoxValue> values;
    /// Bytes of a damaged tail that were cut off the file.
    std::size_t cutBytes = 0;
};

/// The file side of one open box: holds the lock, appends frames, clears and compacts. It keeps only an
/// index of the live frames, not the values; the values live with the caller. Not thread-safe: one thread
/// at a time (the store's worker) uses it.
class BoxFile {
public:
    /// Superseded frames are rewritten away once there are more than this many...
    static constexpr std::size_t kCompactionMinimum = 60;
    /// ...and more than this share of the live keys.
    static constexpr double kCompactionRatio = 0.15;

    /// Opens the box `boxName` in `folder` (created when missing): takes the box's lock without waiting,
    /// settles what an interrupted compaction left, reads every frame and cuts a damaged tail off the
    /// file. Fails with BoxError (kind Locked when another process has the box open).
    static OpenedBox open(const std::filesystem::path& folder, std::string_view boxName,
                          std::shared_ptr<const AdapterRegistry> registry);

    /// Appends one frame per entry with a single write at the end of the file. When it fails, nothing
    /// counts as written and the next append starts again at the old end.
    void append(std::span<const FrameEntry> entries);
    /// Cuts the file to zero length.
    void clear();
    /// Rewrites the live frames, in file order, once enough frames are superseded; returns whether it
    /// did. A failure leaves the box file as it was.
    bool compactIfDue();

    std::size_t frameCount() const { return m_frameCount; }
    std::size_t liveKeyCount() const { return m_live.size(); }
    std::uint64_t fileSize() const { return m_end; }
    const BoxPaths& paths() const { return m_paths; }

private:
    struct LiveFrame {
        std::uint64_t offset = 0;
        std::vector<std::uint8_t> bytes;
    };

    BoxFile(BoxPaths paths, std::shared_ptr<const AdapterRegistry> registry, FileLock lock, RandomAccessFile file);

    void record(const FrameEntry& entry, std::uint64_t offset, std::vector<std::uint8_t> bytes);
    void compact();
    RandomAccessFile& file();

    BoxPaths m_paths;
    std::shared_ptr<const AdapterRegistry> m_registry;
    FileLock m_lock;
    std::unique_ptr<RandomAccessFile> m_file; // empty after a compaction that could not reopen it
    std::map<BoxKey, LiveFrame> m_live;
    std::size_t m_frameCount = 0;
    std::uint64_t m_end = 0;
};

} // namespace zelvan::store

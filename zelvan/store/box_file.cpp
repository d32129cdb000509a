/*
 * Keeps one box's append-only file of encoded frames. open locks the box, settles a leftover
 * compaction, replays every whole frame into a key-to-value map and cuts off any tail that is not
 * a whole frame. append writes newly encoded frames at the tracked end. compact writes only the
 * latest frame of each live key into a side file, which is then renamed over the box file. m_live
 * holds each live key's latest frame offset and bytes while m_frameCount counts all frames, so
 * their difference is the number superseded.
 */
#include "store/box_file.h"

#include "store/box_error.h"
#include "store/type_adapter.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace zelvan::store {

namespace {

namespace fs = std::filesystem;

// Only ASCII letters are lowered, so "Prefs" and "prefs" name the same files; other bytes are
// kept.
std::string lowerCase(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return lower;
}

[[noreturn]] void failIo(const std::string& what, const fs::path& path, const std::error_code& error) {
    throw BoxError(BoxErrorKind::Io, "Cannot " + what + " " + path.string() + ": " + error.message());
}

// The error-code form of exists lets failures surface as BoxError of kind Io rather than as
// filesystem_error.
bool fileExists(const fs::path& path) {
    std::error_code error;
    const bool found = fs::exists(path, error);
    if (error)
        failIo("look for", path, error);
    return found;
}

// A compaction file beside an intact box file is an interrupted rewrite and is dropped; without the box
// file it is the finished rewrite whose rename did not happen.
void settleInterruptedCompaction(const BoxPaths& paths) {
    std::error_code error;
    if (fileExists(paths.box)) {
        fs::remove(paths.compaction, error);
        if (error)
            failIo("remove", paths.compaction, error);
    } else if (fileExists(paths.compaction)) {
        fs::rename(paths.compaction, paths.box, error);
        if (error)
            failIo("rename", paths.compaction, error);
    }
}

} // namespace

// For example, box "Prefs" in folder f gives f/prefs.hive, f/prefs.hivec and f/prefs.lock.
BoxPaths BoxPaths::of(const fs::path& folder, std::string_view boxName) {
    const std::string stem = lowerCase(boxName);
    return {folder / (stem + ".hive"), folder / (stem + ".hivec"), folder / (stem + ".lock")};
}

BoxFile::BoxFile(BoxPaths paths, std::shared_ptr<const AdapterRegistry> registry, FileLock lock,
                 RandomAccessFile file)
    : m_paths(std::move(paths)), m_registry(std::move(registry)), m_lock(std::move(lock)),
      m_file(std::make_unique<RandomAccessFile>(std::move(file))) {}

OpenedBox BoxFile::open(const fs::path& folder, std::string_view boxName,
                        std::shared_ptr<const AdapterRegistry> registry) {
    try {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            failIo("create the folder", folder, error);
        BoxPaths paths = BoxPaths::of(folder, boxName);
        // The lock comes before anything else is touched: the leftovers of a compaction may belong to the
        // process that holds the box open right now.
        FileLock lock = FileLock::acquire(paths.lock);
        settleInterruptedCompaction(paths);
        RandomAccessFile file = RandomAccessFile::open(paths.box, true);
        const std::vector<std::uint8_t> bytes = file.readAll();

        OpenedBox opened;
        opened.file.reset(new BoxFile(std::move(paths), registry, std::move(lock), std::move(file)));
        BoxFile& box = *opened.file;
        // Frames are replayed in file order, so a later frame of a key wins and a frame without a
        // value removes the key. Each frame's own bytes are kept so compaction can copy them
        // without encoding again.
        const std::size_t whole = readFrames(bytes, *registry, [&](DecodedFrame&& frame) {
            const auto begin = bytes.begin() + std::ptrdiff_t(frame.offset);
            box.record(frame.entry, frame.offset, {begin, begin + std::ptrdiff_t(frame.length)});
            if (frame.entry.value)
                opened.values.insert_or_assign(frame.entry.key, std::move(*frame.entry.value));
            else
                opened.values.erase(frame.entry.key);
        });
        // Bytes after the last whole frame are cut off, so the next append lands directly after
        // valid frames.
        if (whole < bytes.size()) {
            box.file().truncate(whole);
            opened.cutBytes = bytes.size() - whole;
        }
        box.m_end = whole;
        return opened;
    } catch (const BoxError& error) {
        throw BoxError(error.kind(), "Cannot open box \"" + std::string(boxName) + "\": " + error.what());
    }
}

// Every frame raises m_frameCount, removals included, while m_live keeps only keys whose latest
// frame carries a value.
void BoxFile::record(const FrameEntry& entry, std::uint64_t offset, std::vector<std::uint8_t> bytes) {
    ++m_frameCount;
    if (entry.value)
        m_live.insert_or_assign(entry.key, LiveFrame{offset, std::move(bytes)});
    else
        m_live.erase(entry.key);
}

// m_file is null after compact has released it for the rename and not yet reopened it; this
// reopens on demand.
RandomAccessFile& BoxFile::file() {
    if (!m_file)
        m_file = std::make_unique<RandomAccessFile>(RandomAccessFile::open(m_paths.box, true));
    return *m_file;
}

// All frames are encoded first and written as one batch at m_end. The bookkeeping changes only
// after the write succeeds, so a failure leaves m_live, m_frameCount and m_end as they were.
void BoxFile::append(std::span<const FrameEntry> entries) {
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<std::uint8_t> batch;
    for (const FrameEntry& entry : entries) {
        frames.push_back(encodeFrame(entry, *m_registry));
        batch.insert(batch.end(), frames.back().begin(), frames.back().end());
    }
    try {
        file().writeAt(m_end, batch);
    } catch (const BoxError&) {
        // A partial write would otherwise stay behind as a damaged tail until the next append covers it.
        try {
            // A failing truncate is swallowed so the caller sees the original write failure.
            file().truncate(m_end);
        } catch (const BoxError&) {
        }
        throw;
    }
    // Each frame gets the offset where it landed: frames of 10 and 20 bytes written at end 100 get
    // offsets 100 and 110, and the end becomes 130.
    std::uint64_t offset = m_end;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t length = frames[i].size();
        record(entries[i], offset, std::move(frames[i]));
        offset += length;
    }
    m_end = offset;
}

void BoxFile::clear() {
    file().truncate(0);
    m_live.clear();
    m_frameCount = 0;
    m_end = 0;
}

// Compacts only when the superseded frames exceed kCompactionMinimum and also exceed
// kCompactionRatio times the live frames.
bool BoxFile::compactIfDue() {
    const std::size_t superseded = m_frameCount - m_live.size();
    if (superseded <= kCompactionMinimum || double(superseded) <= kCompactionRatio * double(m_live.size()))
        return false;
    compact();
    return true;
}

void BoxFile::compact() {
    // Sorting by old offset keeps the live frames in their original relative order in the
    // rewritten file.
    std::vector<LiveFrame*> inFileOrder;
    for (auto& [key, frame] : m_live)
        inFileOrder.push_back(&frame);
    std::sort(inFileOrder.begin(), inFileOrder.end(),
              [](const LiveFrame* a, const LiveFrame* b) { return a->offset < b->offset; });
    std::vector<std::uint8_t> content;
    for (const LiveFrame* frame : inFileOrder)
        content.insert(content.end(), frame->bytes.begin(), frame->bytes.end());

    std::error_code error;
    try {
        RandomAccessFile rewritten = RandomAccessFile::open(m_paths.compaction, true);
        // An existing side file is emptied before writing, so leftovers from earlier runs do not
        // remain.
        rewritten.truncate(0);
        rewritten.writeAt(0, content);
        // On the disk before the rename, so that a crash cannot leave an empty box file behind.
        rewritten.sync();
    } catch (const BoxError&) {
        // The partial side file is removed and any removal error is discarded, so the original
        // failure is rethrown.
        fs::remove(m_paths.compaction, error);
        throw;
    }
    // Windows cannot rename over a file this process has open.
    m_file.reset();
    fs::rename(m_paths.compaction, m_paths.box, error);
    if (error) {
        std::error_code ignored;
        fs::remove(m_paths.compaction, ignored);
        failIo("rename over", m_paths.box, error);
    }
    // In the rewritten file the live frames lie back to back from offset 0, so their offsets are
    // recomputed.
    std::uint64_t offset = 0;
    for (LiveFrame* frame : inFileOrder) {
        frame->offset = offset;
        offset += frame->bytes.size();
    }
    m_end = offset;
    // Right after compaction every frame is live, so nothing counts as superseded.
    m_frameCount = m_live.size();
    // Reopens the renamed box file at once; if that throws, the bookkeeping is already updated and
    // a later file() call tries again.
    file();
}

} // namespace zelvan::store

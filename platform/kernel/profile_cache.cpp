/*
 * Answers repeated reads of a settings file from memory as long as stat shows the same folder and
 * entry as before. A miss looks at both, reads the file, looks again, and keeps the text only if
 * the two looks agree and the last changes are old enough. A missing file is kept too, as a null
 * text, but a failed read is not. One mutex guards the list; it is not held during the read from
 * disk.
 */
#include "kernel/profile_cache.h"

#include "kernel/settings_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace kernel {
namespace {

// Longer than the step of any file system's timestamps: a change made this long before
// the read cannot share its time with a change after it.
constexpr long kSettledNs = 50L * 1000 * 1000;
constexpr size_t kKeptFiles = 4;

struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    off_t size = 0;
    timespec modified{}, changed{};
};

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Two absent files are equal whatever the other fields hold, which lets a kept missing file match
// again.
bool operator==(const Identity& a, const Identity& b) {
    if (a.exists != b.exists) return false;
    if (!a.exists) return true;
    return a.device == b.device && a.inode == b.inode && a.mode == b.mode && a.owner == b.owner &&
           a.size == b.size && SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

// False when the path cannot be looked at for another reason than its absence.
bool Look(const std::string& path, bool followLinks, Identity& out) {
    out = {};
    struct stat info {};
    // The folder is looked at through links, the entry is not: a symbolic link then shows as
    // itself and fails the regular-file test in LookAtFile.
    if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0)
        return errno == ENOENT;
    out.exists = true;
    out.device = info.st_dev;
    out.inode = info.st_ino;
    out.mode = info.st_mode;
    out.owner = info.st_uid;
    out.size = info.st_size;
    out.modified = info.st_mtim;
    out.changed = info.st_ctim;
    return true;
}

// Uses the change time, which moves with content, owner and mode alike. For a change at 10.000 s,
// a read at 10.030 s is too early because 10.050 is not below it, while one at 10.060 s passes.
bool SettledBefore(const Identity& id, const timespec& read) {
    if (!id.exists) return true;
    const long long changed = id.changed.tv_sec * 1000000000LL + id.changed.tv_nsec;
    const long long at = read.tv_sec * 1000000000LL + read.tv_nsec;
    return changed + kSettledNs < at;
}

struct Kept {
    std::string folder, name;
    std::string entry; // the path of the file's entry in its folder
    Identity folderId, entryId;
    std::shared_ptr<const ProfileText> text; // null: the file is missing
};

std::mutex guard;
std::vector<Kept> kept; // the latest last
std::atomic<uint64_t> reads{0};

// The file's entry (the spelling found in the folder) and the identities of both, taken
// alike before and after a read.
bool LookAtFile(const std::string& folder, const std::string& name, Kept& out) {
    out.folder = folder;
    out.name = name;
    if (!Look(folder, true, out.folderId) || !out.folderId.exists || !S_ISDIR(out.folderId.mode))
        return false;
    std::string spelling = name;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    spelling = MatchEntry(fd, name);
    ::close(fd);
    out.entry = (folder == "/" ? "" : folder) + "/" + spelling;
    if (!Look(out.entry, false, out.entryId)) return false;
    return !out.entryId.exists || S_ISREG(out.entryId.mode);
}

} // namespace

std::shared_ptr<const ProfileText> ReadCachedSettingsFile(const std::string& folder,
                                                          const std::string& name,
                                                          ReadStatus& status,
                                                          FileFailure& failure) {
    {
        std::lock_guard<std::mutex> lock(guard);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (it->folder != folder || it->name != name) continue;
            Identity folderNow, entryNow;
            // The entry's spelling is not searched for again, since making, renaming or removing a
            // file changes the folder's own times.
            if (Look(folder, true, folderNow) && folderNow == it->folderId &&
                Look(it->entry, false, entryNow) && entryNow == it->entryId) {
                status = it->text ? ReadStatus::Read : ReadStatus::Missing;
                // The caller shares ownership, so the text outlives its removal from the list.
                return it->text;
            }
            // Erasing invalidates the iterator, so the loop has to end here.
            kept.erase(it);
            break;
        }
    }

    timespec readAt{};
    // Taken before the first look, so a change that counts as settled lies clearly before the
    // read.
    clock_gettime(CLOCK_REALTIME, &readAt);
    Kept before;
    const bool looked = LookAtFile(folder, name, before);
    std::string bytes;
    ++reads;
    status = ReadSettingsFile(folder, name, bytes, failure);
    if (status == ReadStatus::Failed) return nullptr;
    std::shared_ptr<const ProfileText> text;
    if (status == ReadStatus::Read) text = std::make_shared<const ProfileText>(std::move(bytes));

    Kept after;
    // A write during the read makes the two looks differ. The text is then still returned but not
    // kept, and the next call reads the file again.
    if (looked && LookAtFile(folder, name, after) && after.entry == before.entry &&
        after.folderId == before.folderId && after.entryId == before.entryId &&
        SettledBefore(after.folderId, readAt) && SettledBefore(after.entryId, readAt) &&
        after.entryId.exists == (status == ReadStatus::Read)) {
        after.text = text;
        std::lock_guard<std::mutex> lock(guard);
        // The front is the file read longest ago; hits do not move entries, so this is not the
        // least recently used one.
        if (kept.size() == kKeptFiles) kept.erase(kept.begin());
        kept.push_back(std::move(after));
    }
    return text;
}

void ForgetCachedSettingsFiles() {
    std::lock_guard<std::mutex> lock(guard);
    kept.clear();
}

uint64_t SettingsFileReadsFromDisk() {
    return reads.load();
}

} // namespace kernel

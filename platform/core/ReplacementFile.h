#pragma once

#include <string>
#include <string_view>

// The new contents of a file, written beside it and renamed over it. While it is
// written it has no name (O_TMPFILE), so a writer killed before the rename leaves
// nothing behind; where the file system has no unnamed files it is a hidden
// ".<name>.XXXXXX" from the start. It holds a shared flock from creation to the end,
// which tells another writer's clean-up that it is still being written.
class ReplacementFile {
public:
    enum class Kind { UnnamedWherePossible, Named };

    ReplacementFile() = default;
    // Removes a name given to a file that never replaced its target.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False, with errno set, when no file can be made in the folder.
    bool create(std::string folder, std::string name, Kind kind = Kind::UnnamedWherePossible);
    // Where the bytes go; the caller writes and flushes them.
    int fd() const { return m_fd; }
    bool isUnnamed() const { return m_unnamed; }
    // The name the file has now: empty while it has none.
    const std::string& temporaryPath() const { return m_path; }

    // Closes the file, names it and renames it over <folder>/<name>, then removes the
    // stale temporary files of that name. False, with errno set, leaves the target as
    // it was.
    bool commit();
    // False only where the file system has no locks.
    bool isLocked() const { return m_lock >= 0; }
    // After commit: a read-only descriptor on the new file, holding a shared flock.
    int releaseLock();

    // The temporary names of <name>: "." + name + "." + six letters or digits.
    static bool isTemporaryName(std::string_view entry, std::string_view name);
    // Removes the temporary files of <name> that killed writers left in the folder:
    // only regular files of this user that nobody holds a lock on.
    static void removeStale(const std::string& folder, const std::string& name);

private:
    enum class Outcome { Created, NotSupported, Failed };
    Outcome createUnnamed();
    bool createNamed();
    bool giveName();

    std::string m_folder;
    std::string m_name;
    std::string m_path;
    int m_fd = -1;
    int m_lock = -1;
    bool m_unnamed = false;
};

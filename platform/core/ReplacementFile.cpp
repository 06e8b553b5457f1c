#include "ReplacementFile.h"

#include "PosixFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using PosixFile::Descriptor;

constexpr size_t SuffixCharCount = 6;
constexpr int NameAttempts = 100;
constexpr char SuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isSuffixChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string randomSuffix() {
    unsigned char random[SuffixCharCount];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No entropy yet this early after boot: a clash only costs another attempt.
        static std::atomic<unsigned> counter{0};
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) ^ (std::uint64_t(::getpid()) << 32) ^ ++counter;
        for (unsigned char& byte : random) {
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string suffix;
    for (const unsigned char byte : random)
        suffix += SuffixChars[byte % (sizeof SuffixChars - 1)];
    return suffix;
}

bool lockShared(int fd) {
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void closeKeepingErrno(int& fd) {
    if (fd < 0)
        return;
    const int error = errno;
    ::close(std::exchange(fd, -1));
    errno = error;
}

// The entries to look at are gathered first: removing while reading the folder may
// make readdir skip or repeat entries.
std::vector<std::string> temporaryNamesIn(DIR* dir, const std::string& name) {
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (ReplacementFile::isTemporaryName(entry->d_name, name))
            names.emplace_back(entry->d_name);
    }
    return names;
}

void removeIfStale(int dirFd, const std::string& entry) {
    // Checked before opening, so no device or FIFO is ever opened, and no link followed.
    struct stat before {};
    if (::fstatat(dirFd, entry.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(before.st_mode)
        || before.st_uid != ::geteuid())
        return;
    const Descriptor fd(::openat(dirFd, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // The name must still lead to the file that was checked and locked.
    struct stat locked {};
    struct stat now {};
    if (::fstat(fd.get(), &locked) != 0 || ::fstatat(dirFd, entry.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (locked.st_dev != before.st_dev || locked.st_ino != before.st_ino || now.st_dev != before.st_dev
        || now.st_ino != before.st_ino)
        return;
    ::unlinkat(dirFd, entry.c_str(), 0);
}

} // namespace

ReplacementFile::~ReplacementFile() {
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_lock >= 0)
        ::close(m_lock);
}

bool ReplacementFile::create(std::string folder, std::string name, Kind kind) {
    m_folder = std::move(folder);
    m_name = std::move(name);
    if (kind == Kind::UnnamedWherePossible) {
        const Outcome unnamed = createUnnamed();
        if (unnamed != Outcome::NotSupported)
            return unnamed == Outcome::Created;
    }
    return createNamed();
}

ReplacementFile::Outcome ReplacementFile::createUnnamed() {
    m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        // Any other refusal (no folder, no permission) would refuse a named file too.
        return errno == EISDIR || errno == EOPNOTSUPP ? Outcome::NotSupported : Outcome::Failed;
    }
    // A second open file description, through which the file is later named: it keeps
    // the lock after the writing one is closed. Without /proc the file could never
    // be named, so the named file is made instead.
    m_lock = ::open(procPath(m_fd).c_str(), O_RDONLY | O_CLOEXEC);
    if (m_lock < 0 || !lockShared(m_lock)) {
        closeKeepingErrno(m_lock);
        closeKeepingErrno(m_fd);
        return Outcome::NotSupported;
    }
    m_unnamed = true;
    return Outcome::Created;
}

bool ReplacementFile::createNamed() {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string path = m_folder + "/." + m_name + ".XXXXXX";
        m_fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (m_fd < 0)
            return false;
        m_path = std::move(path);
        m_lock = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_lock < 0) {
            closeKeepingErrno(m_fd);
            return false;
        }
        if (lockShared(m_lock)) {
            // Another writer's clean-up may have removed the file before the lock.
            struct stat st {};
            if (::fstat(m_lock, &st) == 0 && st.st_nlink > 0)
                return true;
        } else if (errno != EWOULDBLOCK) {
            // A file system without locks: the file is written unguarded, as it always was there.
            closeKeepingErrno(m_lock);
            return true;
        }
        // Taken by a clean-up, so gone or going: a fresh one is made.
        closeKeepingErrno(m_lock);
        closeKeepingErrno(m_fd);
        m_path.clear();
    }
    errno = EEXIST;
    return false;
}

bool ReplacementFile::giveName() {
    const std::string source = procPath(m_lock);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string path = m_folder + "/." + m_name + "." + randomSuffix();
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_path = std::move(path);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool ReplacementFile::commit() {
    // close reports what a network file system only learns then.
    if (::close(std::exchange(m_fd, -1)) != 0)
        return false;
    // The file gets a name only now, so a kill before this point leaves nothing.
    if (m_unnamed && !giveName())
        return false;
    const std::string target = m_folder + "/" + m_name;
    if (::rename(m_path.c_str(), target.c_str()) != 0)
        return false;
    m_path.clear();
    // The new name is in place already; a folder that cannot be flushed is no failure.
    const Descriptor dir(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        PosixFile::fsyncRetrying(dir.get());
    removeStale(m_folder, m_name);
    return true;
}

int ReplacementFile::releaseLock() { return std::exchange(m_lock, -1); }

bool ReplacementFile::isTemporaryName(std::string_view entry, std::string_view name) {
    if (entry.size() != name.size() + 2 + SuffixCharCount || entry[0] != '.'
        || entry.substr(1, name.size()) != name || entry[name.size() + 1] != '.')
        return false;
    for (const char c : entry.substr(name.size() + 2)) {
        if (!isSuffixChar(c))
            return false;
    }
    return true;
}

void ReplacementFile::removeStale(const std::string& folder, const std::string& name) {
    const std::unique_ptr<DIR, FolderCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return;
    for (const std::string& entry : temporaryNamesIn(dir.get(), name))
        removeIfStale(::dirfd(dir.get()), entry);
}

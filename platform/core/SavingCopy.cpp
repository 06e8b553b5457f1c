/*
 * Keeps the old bytes of a target in a numbered copy whose name is derived from the target's path,
 * so that the copies can be found again from that path alone. write first tries an unnamed
 * O_TMPFILE file, which is linked in through /proc. Only when that road is unsupported does it use
 * a hidden mkostemp file, hard-linked under the copy's name and then unlinked. On both roads the
 * bytes are synced before any name appears. nameFor, numberOf and findIn share one naming scheme,
 * and remove deletes only the path that the last successful write recorded.
 */
#include "SavingCopy.h"

#include "PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using PosixFile::Descriptor;

constexpr int NameAttempts = 1000;
constexpr std::string_view Extension = "qxsave"; // after the prefix's dot

// FNV-1a: short, stable across runs and builds, and enough to tell paths apart.
std::string pathHash(const std::string& path) {
    // Each byte is XORed in and the hash is then multiplied. The 64-bit result is printed as 16
    // zero-padded lowercase hex digits, so copies of same-named files from different folders get
    // different names.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : path) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

std::string fileNameOf(const std::string& path) {
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is taken as the
    // name.
    return path.substr(path.rfind('/') + 1);
}

std::string prefixFor(const std::string& target) {
    return fileNameOf(target) + "." + pathHash(target) + ".";
}

// The number a name of the target's copies carries, 0 when it is none of them.
int numberOf(std::string_view entry, const std::string& target) {
    const std::string prefix = prefixFor(target);
    if (entry.size() < prefix.size() + Extension.size() ||
        entry.substr(0, prefix.size()) != prefix ||
        entry.substr(entry.size() - Extension.size()) != Extension)
        return 0;
    // With prefix P: "P.qxsave" gives 1, and "P2.qxsave" gives 2 once the trailing dot is dropped.
    // "P2qxsave" gives 0 because the middle lacks its dot.
    std::string_view middle =
        entry.substr(prefix.size(), entry.size() - prefix.size() - Extension.size());
    if (middle.empty())
        return 1;
    if (middle.back() != '.')
        return 0;
    middle.remove_suffix(1);
    int number = 0;
    const auto parsed = std::from_chars(middle.data(), middle.data() + middle.size(), number);
    // Rejecting 1, leading zeros and trailing characters gives each number the one spelling
    // nameFor writes, so "P02.qxsave" and "P1.qxsave" count as strangers.
    if (parsed.ec != std::errc() || parsed.ptr != middle.data() + middle.size() || number < 2 ||
        middle.front() == '0')
        return 0;
    return number;
}

void syncFolder(const std::string& folder) {
    // Some file systems cannot sync a folder; the copy's bytes are synced all the same.
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        PosixFile::fsyncRetrying(dir.get());
}

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Links the written file under the first free name of the target's copies.
template <typename LinkTo>
bool linkUnderFreeName(const std::string& folder, const std::string& target, std::string& path,
                       LinkTo linkTo) {
    // A taken name fails with EEXIST and the next number is tried, so a copy left by an earlier
    // save is never overwritten. Any other error stops at once, with errno kept for the caller.
    for (int number = 1; number <= NameAttempts; ++number) {
        std::string candidate = folder + "/" + SavingCopy::nameFor(target, number);
        if (linkTo(candidate)) {
            path = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

} // namespace

std::string SavingCopy::nameFor(const std::string& target, int number) {
    const std::string counted = number > 1 ? std::to_string(number) + "." : std::string();
    return prefixFor(target) + counted + std::string(Extension);
}

bool SavingCopy::isNameFor(std::string_view entry, const std::string& target) {
    return numberOf(entry, target) > 0;
}

std::vector<std::string> SavingCopy::findIn(const std::string& folder, const std::string& target) {
    std::vector<std::pair<int, std::string>> found;
    const std::unique_ptr<DIR, FolderCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get())) {
        const int number = numberOf(entry->d_name, target);
        struct stat st {};
        if (number > 0 &&
            ::fstatat(::dirfd(dir.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            found.emplace_back(number, folder + "/" + entry->d_name);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& [number, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

bool SavingCopy::write(const std::string& folder, const std::string& target,
                       const std::string& bytes) {
    m_folder = folder;
    bool unsupported = false;
    if (writeUnnamed(folder, target, bytes, unsupported))
        return true;
    // The named road is taken only when the unnamed one cannot work here. A real failure, such as
    // a full disk, is returned as it is.
    return unsupported && writeNamed(folder, target, bytes);
}

bool SavingCopy::writeUnnamed(const std::string& folder, const std::string& target,
                              const std::string& bytes, bool& unsupported) {
    Descriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        // These two errors mean the file system or kernel has no O_TMPFILE. Any other refusal
        // would refuse a named file too.
        unsupported = errno == EISDIR || errno == EOPNOTSUPP;
        return false;
    }
    if (!PosixFile::writeAll(fd.get(), bytes) || !PosixFile::fsyncRetrying(fd.get()))
        return false;
    // Linking this /proc entry with AT_SYMLINK_FOLLOW gives the open unnamed file its first name.
    // Until then, any failure leaves no entry in the folder.
    const std::string source = "/proc/self/fd/" + std::to_string(fd.get());
    const bool named =
        linkUnderFreeName(folder, target, m_path, [&source](const std::string& path) {
            return ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) ==
                   0;
        });
    if (!named) {
        // Without /proc an unnamed file cannot be named: the named road is taken.
        unsupported = errno == ENOENT;
        return false;
    }
    syncFolder(folder);
    return true;
}

bool SavingCopy::writeNamed(const std::string& folder, const std::string& target,
                            const std::string& bytes) {
    std::string temporary = folder + "/." + fileNameOf(target) + ".qxsave.XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    bool named = PosixFile::writeAll(fd.get(), bytes) && PosixFile::fsyncRetrying(fd.get());
    named =
        named && linkUnderFreeName(folder, target, m_path, [&temporary](const std::string& path) {
            return ::link(temporary.c_str(), path.c_str()) == 0;
        });
    // The temporary goes whether or not the link worked, since the copy lives on under its
    // numbered name. errno is restored so the caller sees the write or link error rather than
    // unlink's.
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    if (named)
        syncFolder(folder);
    return named;
}

void SavingCopy::remove() {
    if (m_path.empty())
        return;
    ::unlink(m_path.c_str());
    // Clearing the path makes a second call do nothing.
    m_path.clear();
    syncFolder(m_folder);
}

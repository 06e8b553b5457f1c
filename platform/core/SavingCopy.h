#pragma once

#include <string>
#include <string_view>
#include <vector>

// The old bytes of a file about to be rewritten in place, kept whole in another folder
// until the new bytes are on disk, so that a save cut short leaves the old contents
// somewhere. A copy that is never removed is the trace of such a save.
class SavingCopy {
public:
    SavingCopy() = default;
    // A copy still there on destruction stays: it may be all that is left.
    ~SavingCopy() = default;
    SavingCopy(const SavingCopy&) = delete;
    SavingCopy& operator=(const SavingCopy&) = delete;

    // Writes the bytes, syncs them and only then gives them a name, never one already
    // taken (a copy left by an earlier save is kept), and syncs the folder. False, with
    // errno set, leaves nothing.
    bool write(const std::string& folder, const std::string& target, const std::string& bytes);
    const std::string& path() const { return m_path; }
    // Once the new bytes are on disk.
    void remove();

    // "<file name>.<16 hex digits of the target's path>.qxsave", then ".2.qxsave" and on
    // for copies beside a kept one: found again from the path alone.
    static std::string nameFor(const std::string& target, int number = 1);
    static bool isNameFor(std::string_view entry, const std::string& target);
    // The copies of the target in the folder, oldest number first.
    static std::vector<std::string> findIn(const std::string& folder, const std::string& target);

private:
    bool writeUnnamed(const std::string& folder, const std::string& target,
                      const std::string& bytes, bool& unsupported);
    bool writeNamed(const std::string& folder, const std::string& target, const std::string& bytes);

    std::string m_folder;
    std::string m_path;
};

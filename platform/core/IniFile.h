#pragma once

#include "IniDocument.h"
#include "Result.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Per-key access to a settings file: every read sees the file as it is now, every
// write reaches the file at once. Writes from several processes are serialised by
// an exclusive flock on "<file>.lock" and replace the file atomically, so a killed
// writer never leaves it half written.
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    std::vector<std::string> readSection(std::string_view section) const;
    std::vector<std::pair<std::string, std::string>> readSectionValues(std::string_view section) const;
    std::vector<std::string> readSections() const;
    // The whole file as it is now.
    IniDocument snapshot() const;
    // The same without a copy, for readers that look up many keys of it; it stays
    // as it was when the file changes later.
    std::shared_ptr<const IniDocument> document() const;

    // A value or name holding CR, LF or NUL is refused: it would inject lines.
    Result<void> writeString(std::string_view section, std::string_view key, std::string_view value);
    Result<void> deleteKey(std::string_view section, std::string_view key);
    Result<void> eraseSection(std::string_view section);
    // Several changes in one locked read-modify-write, made on the file as it is then.
    Result<void> update(const std::function<void(IniDocument&)>& change);

    // A write could be made: the file (when present) and its folder are writable.
    bool isWritable() const;

private:
    struct Stamp {
        unsigned long long device = 0, inode = 0, size = 0;
        long long mtimeNs = 0, ctimeNs = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    const std::shared_ptr<const IniDocument>& current() const;
    Result<void> replaceFile(const std::string& text);

    QString m_path;
    mutable std::shared_ptr<const IniDocument> m_cache;
    mutable Stamp m_cacheStamp;
    mutable bool m_cacheValid = false;
};

#include "IniDocument.h"

namespace {

constexpr size_t npos = std::string::npos;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool IniDocument::namesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

IniDocument IniDocument::parse(std::string_view text) {
    IniDocument doc;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == npos ? text.size() : end + 1;
        if (end == npos)
            end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        start = next;

        Line line;
        line.raw = std::string(raw);
        const std::string_view body = trim(raw);
        if (!body.empty() && body.front() == '[') {
            const size_t close = body.find(']');
            line.kind = LineKind::Section;
            line.name = std::string(trim(body.substr(1, close == npos ? npos : close - 1)));
        } else if (const size_t eq = body.find('='); eq != npos) {
            line.kind = LineKind::Key;
            line.name = std::string(trim(body.substr(0, eq)));
            std::string_view value = trim(body.substr(eq + 1));
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            line.value = std::string(value);
        }
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::serialize() const {
    std::string text;
    for (const Line& line : m_lines) {
        text += line.raw;
        text += "\r\n";
    }
    return text;
}

size_t IniDocument::findSection(std::string_view section) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == LineKind::Section && namesEqual(m_lines[i].name, section))
            return i;
    return npos;
}

size_t IniDocument::sectionEnd(size_t sectionLine) const {
    size_t i = sectionLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

size_t IniDocument::findKey(size_t sectionLine, std::string_view key) const {
    const size_t end = sectionEnd(sectionLine);
    for (size_t i = sectionLine + 1; i < end; ++i)
        if (m_lines[i].kind == LineKind::Key && namesEqual(m_lines[i].name, key))
            return i;
    return npos;
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) != npos; }

bool IniDocument::hasKey(std::string_view section, std::string_view key) const {
    return value(section, key) != nullptr;
}

const std::string* IniDocument::value(std::string_view section, std::string_view key) const {
    const size_t s = findSection(section);
    if (s == npos)
        return nullptr;
    const size_t k = findKey(s, key);
    return k == npos ? nullptr : &m_lines[k].value;
}

std::vector<std::string> IniDocument::sections() const {
    std::vector<std::string> names;
    for (const Line& line : m_lines)
        if (line.kind == LineKind::Section)
            names.push_back(line.name);
    return names;
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> names;
    for (const auto& [key, value] : values(section))
        names.push_back(key);
    return names;
}

std::vector<std::pair<std::string, std::string>> IniDocument::values(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> pairs;
    const size_t s = findSection(section);
    if (s == npos)
        return pairs;
    const size_t end = sectionEnd(s);
    for (size_t i = s + 1; i < end; ++i)
        if (m_lines[i].kind == LineKind::Key)
            pairs.emplace_back(m_lines[i].name, m_lines[i].value);
    return pairs;
}

IniDocument::Line IniDocument::keyLine(std::string_view key, std::string_view value) {
    Line line;
    line.kind = LineKind::Key;
    line.name = std::string(key);
    line.value = std::string(value);
    line.raw = line.name + "=" + line.value;
    return line;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    const size_t s = findSection(section);
    if (s == npos) {
        Line header;
        header.kind = LineKind::Section;
        header.name = std::string(section);
        header.raw = "[" + header.name + "]";
        m_lines.push_back(std::move(header));
        m_lines.push_back(keyLine(key, value));
        return;
    }
    if (const size_t k = findKey(s, key); k != npos) {
        m_lines[k] = keyLine(m_lines[k].name, value);
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    size_t insertAt = sectionEnd(s);
    while (insertAt > s + 1 && trim(m_lines[insertAt - 1].raw).empty())
        --insertAt;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), keyLine(key, value));
}

void IniDocument::removeKey(std::string_view section, std::string_view key) {
    const size_t s = findSection(section);
    if (s == npos)
        return;
    if (const size_t k = findKey(s, key); k != npos)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(k));
}

void IniDocument::removeSection(std::string_view section) {
    // Every section of that name goes, so an older duplicate cannot surface.
    for (size_t s = findSection(section); s != npos; s = findSection(section))
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(s),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd(s)));
}

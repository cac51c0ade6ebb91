/*
 * Reads and rewrites Windows-style profile files as a list of lines. Load splits the file into
 * lines and notes its line break, or copies the buffered Held contents. Each call finds its
 * section and key in that copy through Contents, which matches names with SameProfileName. Writers
 * edit the copy and hand it to Store. Store either marks the held copy changed or goes to
 * StoreToFile, which writes a temporary file and renames it over the old one.
 */
#include "platform/ProfileFile.h"

#include "platform/BlankTrim.h"
#include "platform/FileRead.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qdm {
namespace {

// Upper case of one Windows-1251 byte: ASCII and Cyrillic letters.
unsigned char FoldByte(unsigned char c)
{
    // Bytes without an upper-case partner in this table come back unchanged, so folding never
    // changes a string's length.
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    if (c >= 0xE0) // а..я
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x90:
        return 0x80; // ђ
    case 0x83:
        return 0x81; // ѓ
    case 0x9A:
        return 0x8A; // љ
    case 0x9C:
        return 0x8C; // њ
    case 0x9D:
        return 0x8D; // ќ
    case 0x9E:
        return 0x8E; // ћ
    case 0x9F:
        return 0x8F; // џ
    case 0xA2:
        return 0xA1; // ў
    case 0xBC:
        return 0xA3; // ј
    case 0xB4:
        return 0xA5; // ґ
    case 0xB8:
        return 0xA8; // ё
    case 0xBA:
        return 0xAA; // є
    case 0xBF:
        return 0xAF; // ї
    case 0xB3:
        return 0xB2; // і
    case 0xBE:
        return 0xBD; // ѕ
    default:
        return c;
    }
}

// "[name]" (leading blanks allowed): the trimmed name; a header without "]"
// runs to the end of the line.
bool ParseHeader(const std::string &line, std::string &name)
{
    const std::string t = TrimmedOfBlanks(line);
    if (t.empty() || t[0] != '[')
        return false;
    const auto close = t.find(']');
    // With no "]" the substr length is npos, so "[abc" names the section "abc".
    name = TrimmedOfBlanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// "key=value": both trimmed. Comments (";") and lines without "=" are not keys.
bool ParseKey(const std::string &line, std::string &key, std::string &value)
{
    const std::string t = TrimmedOfBlanks(line);
    // Header lines are never keys, so a key search cannot run into the next section's header by
    // mistake.
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return false;
    const auto eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = TrimmedOfBlanks(t.substr(0, eq));
    value = TrimmedOfBlanks(t.substr(eq + 1));
    return true;
}

bool ParseInteger(const std::string &text, int &out)
{
    const std::string s = TrimmedOfBlanks(text);
    // Hex needs at least one digit after the prefix, and nine or more digits are refused. "0x"
    // alone falls through to decimal and fails on the "x".
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        if (s.size() - 2 > 8)
            return false;
        std::uint32_t v = 0;
        for (std::size_t i = 2; i < s.size(); ++i) {
            const char c = s[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        // Eight digits are taken as a 32-bit pattern, so "0xFFFFFFFF" reads as -1.
        out = static_cast<int>(v);
        return true;
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i == s.size())
        return false;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
        // The bound is 2147483648 so "-2147483648" can pass. "2147483648" without a sign then
        // fails the range check below.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL || v < -2147483648LL)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool ReadWholeFile(const std::string &path, std::string &data, bool &missing)
{
    missing = false;
    data.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only ENOENT counts as missing; a permission error is a failed read.
        missing = errno == ENOENT;
        return false;
    }
    const bool whole = ReadAllFromFd(fd, data);
    ::close(fd);
    // A partial read leaves no data, so a caller never parses half a file.
    if (!whole)
        data.clear();
    return whole;
}

} // namespace

bool SameProfileName(const std::string &a, const std::string &b)
{
    // Folding maps byte to byte, so names of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldByte(static_cast<unsigned char>(a[i])) !=
            FoldByte(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct ProfileFile::Contents {
    std::vector<std::string> lines; // without line breaks
    std::string eol = "\r\n";

    // Index of the first header of Section, or -1.
    long FindSection(const std::string &section) const
    {
        const std::string want = TrimmedOfBlanks(section);
        std::string name;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (ParseHeader(lines[i], name) && SameProfileName(name, want))
                return static_cast<long>(i);
        return -1;
    }
    // One past the last line of the section whose header is at h.
    std::size_t SectionEnd(long h) const
    {
        std::string name;
        std::size_t i = static_cast<std::size_t>(h) + 1;
        // The section runs until the next header line or the end of the file.
        while (i < lines.size() && !ParseHeader(lines[i], name))
            ++i;
        return i;
    }
    // Line index of Ident inside the section at h, or -1.
    long FindKey(long h, const std::string &ident) const
    {
        const std::string want = TrimmedOfBlanks(ident);
        const std::size_t end = SectionEnd(h);
        std::string key, value;
        for (std::size_t i = static_cast<std::size_t>(h) + 1; i < end; ++i)
            if (ParseKey(lines[i], key, value) && SameProfileName(key, want))
                return static_cast<long>(i);
        return -1;
    }
};

struct ProfileFile::Held {
    Contents contents;
    bool readable = true; // the file read fine (or was missing)
    bool changed = false;
};

ProfileFile::ProfileFile(std::string FileName) : m_fileName(std::move(FileName))
{
}

BufferedProfileFile::BufferedProfileFile(std::string FileName) : ProfileFile(std::move(FileName))
{
    auto held = std::make_shared<Held>();
    // Read before the held copy takes over the reads.
    Contents c;
    // m_held is still null here, so Load reads the file. Had m_held been set first, Load would
    // copy the empty held contents instead. A missing file counts as readable.
    held->readable = ProfileFile::Load(c);
    held->contents = std::move(c);
    m_held = std::move(held);
}

bool BufferedProfileFile::UpdateFile()
{
    if (!m_held->changed)
        return true;
    // StoreToFile goes past m_held to the file. changed is cleared only after success, so a failed
    // store can be tried again.
    if (!StoreToFile(m_held->contents))
        return false;
    m_held->changed = false;
    return true;
}

bool ProfileFile::Load(Contents &c) const
{
    if (m_held) {
        c = m_held->contents;
        // The held branch leaves m_lastReadFailed as it was.
        return m_held->readable;
    }
    std::string data;
    bool missing = false;
    c.lines.clear();
    c.eol = "\r\n";
    if (!ReadWholeFile(m_fileName, data, missing)) {
        m_lastReadFailed = !missing;
        return missing;
    }
    m_lastReadFailed = false;
    const auto firstLf = data.find('\n');
    // The line break is taken from the first LF only: CR LF when a CR comes before it, LF
    // otherwise. A file with no LF keeps CR LF.
    if (firstLf != std::string::npos && (firstLf == 0 || data[firstLf - 1] != '\r'))
        c.eol = "\n";
    std::size_t pos = 0;
    // "a\r\nb" gives the lines "a" and "b". A final LF adds no empty line, but on storing every
    // line gets a break, so a last line without one gains it.
    while (pos < data.size()) {
        auto lf = data.find('\n', pos);
        if (lf == std::string::npos)
            lf = data.size();
        std::size_t end = lf;
        if (end > pos && data[end - 1] == '\r')
            --end;
        c.lines.push_back(data.substr(pos, end - pos));
        pos = lf + 1;
    }
    return true;
}

bool ProfileFile::Store(const Contents &c) const
{
    if (m_held) {
        m_held->contents = c;
        m_held->changed = true;
        return true;
    }
    return StoreToFile(c);
}

bool ProfileFile::StoreToFile(const Contents &c) const
{
    std::string data;
    for (const auto &l : c.lines) {
        data += l;
        data += c.eol;
    }

    const auto slash = m_fileName.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string(".") : m_fileName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? m_fileName : m_fileName.substr(slash + 1);
    // The temporary file sits in the target's directory so the rename stays on one file system.
    // With no slash, dir is "." and the template becomes "./.<name>.XXXXXX".
    std::string tmpl = dir + (dir.back() == '/' ? "" : "/") + "." + base + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;

    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat st {};
    mode_t mode;
    if (::stat(m_fileName.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and put straight back.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && WriteAllToFd(fd, data) && ::fsync(fd) == 0;
    // close is checked too, since a write error may only surface there. The later rename runs only
    // when every step succeeded.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tmpl.c_str(), m_fileName.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // Syncing the directory makes the rename itself last on disk. A failure here does not fail the
    // write.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool ProfileFile::ValidSectionName(const std::string &Section)
{
    // The explicit length puts the NUL byte into the set; a plain C string would end before it.
    return Section.find_first_of(std::string("\r\n]\0", 4)) == std::string::npos;
}

bool ProfileFile::ValidKeyName(const std::string &Ident)
{
    const std::string t = TrimmedOfBlanks(Ident);
    if (t.empty() || t[0] == '[' || t[0] == ';')
        return false;
    // The first-character test uses the trimmed name, but the forbidden bytes are searched in the
    // name as passed.
    return Ident.find_first_of(std::string("\r\n=\0", 4)) == std::string::npos;
}

bool ProfileFile::ValidValue(const std::string &Value)
{
    return Value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string ProfileFile::ReadString(const std::string &Section, const std::string &Ident,
                                    const std::string &Default) const
{
    Contents c;
    if (!Load(c))
        return Default;
    const long h = c.FindSection(Section);
    if (h < 0)
        return Default;
    const long k = c.FindKey(h, Ident);
    if (k < 0)
        return Default;
    std::string key, value;
    // FindKey already matched this line, so ParseKey succeeds here and value is filled.
    ParseKey(c.lines[static_cast<std::size_t>(k)], key, value);
    return value;
}

int ProfileFile::ReadInteger(const std::string &Section, const std::string &Ident,
                             int Default) const
{
    int v = Default;
    // A missing key gives an empty string, which ParseInteger refuses, so Default comes back. A
    // present but non-numeric value also gives Default.
    if (!ParseInteger(ReadString(Section, Ident, std::string()), v))
        return Default;
    return v;
}

bool ProfileFile::ReadBool(const std::string &Section, const std::string &Ident, bool Default) const
{
    // "2" reads as true. "yes" does not parse, so it gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

bool ProfileFile::WriteString(const std::string &Section, const std::string &Ident,
                              const std::string &Value)
{
    if (!ValidSectionName(Section) || !ValidKeyName(Ident) || !ValidValue(Value))
        return false;
    Contents c;
    if (!Load(c))
        return false; // never overwrite a file we could not read
    const std::string key = TrimmedOfBlanks(Ident);
    const std::string line = key + "=" + TrimmedOfBlanks(Value);
    const long h = c.FindSection(Section);
    if (h < 0) {
        // A new section is set off by one blank line unless the file is empty or already ends in a
        // blank line.
        if (!c.lines.empty() && !TrimmedOfBlanks(c.lines.back()).empty())
            c.lines.emplace_back();
        c.lines.push_back("[" + TrimmedOfBlanks(Section) + "]");
        c.lines.push_back(line);
        return Store(c);
    }
    const long k = c.FindKey(h, Ident);
    if (k >= 0) {
        // Only the first matching key is replaced, in place. Its position and any later duplicates
        // stay.
        c.lines[static_cast<std::size_t>(k)] = line;
        return Store(c);
    }
    // A new key goes after the section's last non-blank line.
    std::size_t at = c.SectionEnd(h);
    // Backing up over trailing blanks keeps the separator before the next header. For "[a]",
    // "x=1", "", "[b]", SectionEnd is 3, at becomes 2, and y=2 lands after x=1.
    while (at > static_cast<std::size_t>(h) + 1 && TrimmedOfBlanks(c.lines[at - 1]).empty())
        --at;
    c.lines.insert(c.lines.begin() + static_cast<long>(at), line);
    return Store(c);
}

bool ProfileFile::WriteInteger(const std::string &Section, const std::string &Ident, int Value)
{
    return WriteString(Section, Ident, std::to_string(Value));
}

bool ProfileFile::WriteBool(const std::string &Section, const std::string &Ident, bool Value)
{
    return WriteString(Section, Ident, Value ? "1" : "0");
}

std::vector<std::string> ProfileFile::ReadSection(const std::string &Section) const
{
    std::vector<std::string> Keys;
    Contents c;
    if (!Load(c))
        return Keys;
    const long h = c.FindSection(Section);
    if (h < 0)
        return Keys;
    const std::size_t end = c.SectionEnd(h);
    std::string key, value;
    for (std::size_t i = static_cast<std::size_t>(h) + 1; i < end; ++i)
        if (ParseKey(c.lines[i], key, value))
            Keys.push_back(key);
    return Keys;
}

std::vector<std::string> ProfileFile::ReadSections() const
{
    std::vector<std::string> Sections;
    Contents c;
    if (!Load(c))
        return Sections;
    std::string name;
    for (const auto &l : c.lines)
        if (ParseHeader(l, name))
            Sections.push_back(name);
    return Sections;
}

bool ProfileFile::SectionExists(const std::string &Section) const
{
    Contents c;
    return Load(c) && c.FindSection(Section) >= 0;
}

bool ProfileFile::ValueExists(const std::string &Section, const std::string &Ident) const
{
    Contents c;
    if (!Load(c))
        return false;
    const long h = c.FindSection(Section);
    return h >= 0 && c.FindKey(h, Ident) >= 0;
}

bool ProfileFile::EraseSection(const std::string &Section)
{
    Contents c;
    if (!Load(c))
        return false;
    long h = c.FindSection(Section);
    if (h < 0)
        return true;
    // FindSection runs again after each erase, so every header with a matching name goes, each
    // with its lines.
    while (h >= 0) { // duplicates go too, or the section would survive
        const std::size_t end = c.SectionEnd(h);
        c.lines.erase(c.lines.begin() + h, c.lines.begin() + static_cast<long>(end));
        h = c.FindSection(Section);
    }
    return Store(c);
}

bool ProfileFile::DeleteKey(const std::string &Section, const std::string &Ident)
{
    Contents c;
    if (!Load(c))
        return false;
    const long h = c.FindSection(Section);
    if (h < 0)
        return true;
    long k = c.FindKey(h, Ident);
    if (k < 0)
        return true;
    // Only the first matching section is searched, so a same-named key in a later duplicate
    // section stays.
    while (k >= 0) { // a duplicate would come to light otherwise
        c.lines.erase(c.lines.begin() + k);
        k = c.FindKey(h, Ident);
    }
    return Store(c);
}

} // namespace qdm

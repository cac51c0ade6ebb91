// Windows-style profile files ("[section]" lines and "key=value" lines), our
// own layer in place of the system's private-profile calls.
//
// Contract:
// * The file is handled as bytes; texts are Windows-1251 byte strings.
// * Section and key names match without regard to case: ASCII letters and
//   the Cyrillic letters of Windows-1251 (Ё/ё included). Names and values are
//   trimmed of blanks and control characters on reading, as the system does.
// * Nothing is cached: every call reads the file afresh, so a value written
//   through one object is seen at once by any other.
// * Every write goes through at once and atomically: the new contents go to
//   a temporary file in the same directory, which is synced and renamed over
//   the old file. When any step fails the old file stays as it was.
// * A missing file reads as empty (every read gives its default).
// * A write that would break the file's structure is refused (false, nothing
//   written): a section name holding CR, LF or "]", a key that is empty or
//   holds CR, LF or "=" or begins with "[" or ";", a value holding CR or LF,
//   and NUL anywhere. Section names come from the server (form names), so
//   this matters.
// * Lines the writer does not touch (comments, blank lines, odd lines) are
//   kept byte for byte. Lines are written with the file's own line breaks
//   (CR LF for a new file).
// * Duplicate sections or keys: the first one counts, as on Windows.
//
// A save of many keys uses `BufferedProfileFile`: the file is read once, the writes
// change what it holds in memory, and `UpdateFile` stores it once.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qdm {

class ProfileFile {
public:
    explicit ProfileFile(std::string FileName);

    const std::string &FileName() const { return m_fileName; }

    std::string ReadString(const std::string &Section, const std::string &Ident,
                           const std::string &Default) const;
    // Decimal with an optional sign, or hexadecimal after "0x"/"0X" (up to 8
    // digits, taken as a 32-bit pattern). Anything else gives Default.
    int ReadInteger(const std::string &Section, const std::string &Ident, int Default) const;
    // The integer rule; true for any value other than 0.
    bool ReadBool(const std::string &Section, const std::string &Ident, bool Default) const;

    // Each returns true when the file now holds the value; false when the
    // write was refused or failed (the file is then unchanged).
    bool WriteString(const std::string &Section, const std::string &Ident,
                     const std::string &Value);
    bool WriteInteger(const std::string &Section, const std::string &Ident, int Value);
    // Written as "1" or "0".
    bool WriteBool(const std::string &Section, const std::string &Ident, bool Value);

    // The keys of Section in file order (names as written in the file).
    std::vector<std::string> ReadSection(const std::string &Section) const;
    // The section names in file order.
    std::vector<std::string> ReadSections() const;
    bool SectionExists(const std::string &Section) const;
    bool ValueExists(const std::string &Section, const std::string &Ident) const;

    // Removes the section's header and every line up to the next section.
    // True when the section is gone afterwards (also when it never existed).
    bool EraseSection(const std::string &Section);
    // True when the key is gone afterwards.
    bool DeleteKey(const std::string &Section, const std::string &Ident);

    // Writes already go through; kept for callers that flush.
    void UpdateFile() {}

    // True when the file exists but could not be read on this object's last
    // read (a missing file reads fine, as empty).
    bool LastReadFailed() const { return m_lastReadFailed; }

    // Name checks of the writer, for callers that want to test first.
    static bool ValidSectionName(const std::string &Section);
    static bool ValidKeyName(const std::string &Ident);
    static bool ValidValue(const std::string &Value);

protected:
    struct Contents;
    // Reads and writes go to Held instead of the file (see `BufferedProfileFile`).
    struct Held;
    std::shared_ptr<Held> m_held;
    bool StoreToFile(const Contents &c) const;
    bool Load(Contents &c) const;
    bool Store(const Contents &c) const;

private:
    std::string m_fileName;
    mutable bool m_lastReadFailed = false;
};

// A profile file read once at construction; reads and writes work on what
// it holds, and `UpdateFile` stores the changes in one atomic write (the
// contract of `ProfileFile` otherwise). A file that could not be read refuses
// every write, so it is never overwritten. Nothing is stored without
// `UpdateFile`.
class BufferedProfileFile : public ProfileFile {
public:
    explicit BufferedProfileFile(std::string FileName);
    // True when nothing was changed or the file now holds the changes.
    bool UpdateFile();
};

// Case-insensitive equality of two Windows-1251 names (ASCII and Cyrillic).
bool SameProfileName(const std::string &a, const std::string &b);

} // namespace qdm

// Files made inside a directory of ours without ever following a link.
//
// The directory is held open by its descriptor, opened without following a
// link at its last step; every directory below it is opened the same way,
// from the one above. A file is written either as a new name that no file
// and no link holds yet (the creation fails on an existing name, so a link
// planted under a predictable name is never written through), or through a
// new temporary file renamed over its name (a reader never sees half a
// file, and a link at the name is replaced, not followed).
#pragma once

#include <string>
#include <string_view>

namespace qdm {

class HeldDirectory {
public:
    enum class Step {
        Opened,
        Made,    // it was missing, and was made and opened
        Missing, // no such entry, and it was not to be made
        Failed,  // not made, not a directory, or a link: never followed
    };

    HeldDirectory() = default;
    HeldDirectory(HeldDirectory &&Other) noexcept;
    HeldDirectory &operator=(HeldDirectory &&Other) noexcept;
    HeldDirectory(const HeldDirectory &) = delete;
    HeldDirectory &operator=(const HeldDirectory &) = delete;
    ~HeldDirectory();

    // Path, made first (with its parents) when Create is set and it is
    // missing. The path above its last step is trusted (our home); the last
    // step must be a directory, not a link to one.
    static HeldDirectory Open(const std::string &Path, bool Create);

    bool IsOpen() const { return m_fd >= 0; }

    // The directory Name inside this one, made when Create is set and it is
    // missing (Made tells so). Name is one plain step (no "/", not "." or
    // "..").
    Step OpenChild(const std::string &Name, bool Create, HeldDirectory &Child) const;

    enum class NewFile {
        Written,
        NameTaken, // a file, a directory or a link already has the name
        Failed,    // not created, or not written whole (nothing is left)
    };
    // Creates the file Name, which must not exist in any form, and writes
    // Bytes into it.
    NewFile CreateNewFile(const std::string &Name, std::string_view Bytes) const;

    // Writes Bytes to Name through a new temporary file renamed over it.
    bool ReplaceFile(const std::string &Name, std::string_view Bytes) const;

    // Removes Name when it is a regular file; a link in its place stays.
    bool RemoveFile(const std::string &Name) const;
    // Removes Name when it is an empty directory; a link in its place is no
    // directory and stays.
    bool RemoveEmptyDirectory(const std::string &Name) const;

private:
    explicit HeldDirectory(int Fd) : m_fd(Fd) {}
    int m_fd = -1;
};

} // namespace qdm

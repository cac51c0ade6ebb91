// A temporary program home for a test: a fresh directory that `ExeDir`
// points at (through QDM_HOME) for the fixture's lifetime, removed after.
#pragma once

#include <filesystem>
#include <string>

namespace qdm::test {

class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // The directory with a trailing separator, as `ExeDir` holds it.
    std::string dir() const;
    // Writes `bytes` to a file under the home; returns its full path.
    std::string writeFile(const std::string &name, const std::string &bytes) const;
    std::string readFile(const std::string &name) const;

private:
    std::filesystem::path m_path;
    std::string m_oldHome;
    bool m_hadOldHome = false;
    std::string m_oldExeDir;
};

// A fresh empty temporary directory (not the home), removed on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return m_path; }
    std::string dir() const; // with a trailing separator

private:
    std::filesystem::path m_path;
};

} // namespace qdm::test

/*
 * Creates unique temporary directories. TempHome also points QDM_HOME and ExeDir at its directory
 * and restores both when it is destroyed.
 */
#include "TempHome.h"

#include "FileBytes.h"

#include "core/ExeDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qdm::test {
namespace {

std::filesystem::path MakeTempDir()
{
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's writable buffer.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qdmtest-XXXXXX").string();
    // It returns null on failure.
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

} // namespace

TempHome::TempHome() : m_path(MakeTempDir())
{
    // This records whether QDM_HOME was set at all, so the destructor can unset it rather than
    // leave it empty.
    if (const char *old = std::getenv("QDM_HOME")) {
        m_hadOldHome = true;
        m_oldHome = old;
    }
    setenv("QDM_HOME", m_path.c_str(), 1);
    // The old ExeDir is kept so the destructor can restore it exactly.
    m_oldExeDir = qdm::ExeDir;
    // This runs after setenv, so it sees the new QDM_HOME.
    qdm::InitExeDir();
}

TempHome::~TempHome()
{
    if (m_hadOldHome)
        setenv("QDM_HOME", m_oldHome.c_str(), 1);
    else
        unsetenv("QDM_HOME");
    qdm::ExeDir = m_oldExeDir;
    // Using the error_code overload means a failed removal is ignored and the destructor never
    // throws.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempHome::dir() const
{
    return m_path.string() + "/";
}

std::string TempHome::writeFile(const std::string &name, const std::string &bytes) const
{
    const auto p = m_path / name;
    WriteFileBytes(p, bytes);
    return p.string();
}

std::string TempHome::readFile(const std::string &name) const
{
    return ReadFileBytes(m_path / name);
}

TempDir::TempDir() : m_path(MakeTempDir())
{
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::dir() const
{
    return m_path.string() + "/";
}

} // namespace qdm::test

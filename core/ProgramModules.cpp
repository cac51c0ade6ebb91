#include "core/ProgramModules.h"

#include "core/Win1251.h"

#include <climits>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qdm {

std::string ProgramDirectory()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    const std::string path(buf, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

ModuleLoad<void *> ModuleEntry(const std::string &Directory, const char *File, const char *Entry)
{
    std::string path = Directory;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += File;
    const std::string shown = Utf8ToWin(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {nullptr, "нет файла "_w + shown};
    // Bound now, so that a module missing a symbol fails here and not in
    // the middle of a print; kept local, so that its symbols never stand in
    // for the client's or another library's.
    void *module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        // The loader's text names the file first, as Why does already.
        const char *text = ::dlerror();
        std::string error = text ? text : "?";
        if (error.rfind(path + ": ", 0) == 0)
            error.erase(0, path.size() + 2);
        return {nullptr, "файл "_w + shown + " не загружается: "_w + Utf8ToWin(error)};
    }
    void *entry = ::dlsym(module, Entry);
    if (!entry) {
        ::dlclose(module);
        return {nullptr, "файл "_w + shown + " не того выпуска: в нем нет "_w + Entry};
    }
    return {entry, {}};
}

} // namespace qdm

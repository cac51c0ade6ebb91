// Parts of the client kept in loadable modules beside the executable and
// loaded when first used, so that the libraries only they need (Qt Print
// Support; minizip and pugixml; libjpeg) cost no memory in a run that never
// prints, fills a workbook or shows a picture.
//
// A module is a shared object of our own built with the client
// ("qdm-print.so", "qdm-workbook.so", "qdm-jpeg.so"). It exports one C entry point, whose
// name carries the number of the interface it implements, so that a module
// left from another build is refused instead of called (the number goes up
// whenever the entry's signature or a class it passes changes); everything
// else in it stays private. The module calls back into the client only through
// objects the client hands it (virtual functions), and holds no state of the
// client's: what it needs is passed in. A loaded module stays loaded until
// the program ends (objects it made may live as long).
#pragma once

#include <string>

namespace qdm {

inline constexpr char kPrintModuleFile[] = "qdm-print.so";
inline constexpr char kWorkbookModuleFile[] = "qdm-workbook.so";
inline constexpr char kJpegModuleFile[] = "qdm-jpeg.so";

// The directory of the running executable, with a trailing "/": where the
// modules lie (the build tree, and the program's directory where it is
// installed). Not `ExeDir`, which QDM_HOME may move to the user's home.
std::string ProgramDirectory();

// What a module gave: an entry point or a function of it, or null with
// Why (Windows-1251, for the user) when the file is missing, cannot be
// loaded, or lacks the entry point.
template <typename T> struct ModuleLoad {
    T Found = nullptr;
    std::string Why;
};

// The address of Entry in the module File of Directory (with or without a
// trailing "/"), loading the module first if needed.
ModuleLoad<void *> ModuleEntry(const std::string &Directory, const char *File, const char *Entry);

// What the entry point `Function Entry()` of a module returns: the
// module's function.
template <typename Function>
ModuleLoad<Function> ModuleFunction(const std::string &Directory, const char *File,
                                    const char *Entry)
{
    using EntryPoint = Function (*)();
    const ModuleLoad<void *> entry = ModuleEntry(Directory, File, Entry);
    if (!entry.Found)
        return {nullptr, entry.Why};
    return {reinterpret_cast<EntryPoint>(entry.Found)(), {}};
}

} // namespace qdm

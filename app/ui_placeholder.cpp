// Keeps the windows library non-empty while no window has its own file yet.
namespace qdm::ui {
int windowsLibraryAnchor() { return 0; }
}

// A window made the first time it is wanted, then kept for the rest of the
// run: a window that a run may never open costs nothing at start-up, neither
// its widgets nor what it loads (the print preview's printer, for one, loads
// the printing system's libraries).
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace qdm {

template <class Window> class WindowOnDemand {
public:
    using Maker = std::function<std::unique_ptr<Window>()>;

    explicit WindowOnDemand(Maker Make) : m_make(std::move(Make)) {}
    WindowOnDemand(const WindowOnDemand &) = delete;
    WindowOnDemand &operator=(const WindowOnDemand &) = delete;

    // The window, made by the maker on the first call.
    Window &Get()
    {
        if (!m_window)
            m_window = m_make();
        return *m_window;
    }
    // The window when it has been made, else nullptr; makes nothing.
    Window *IfMade() const { return m_window.get(); }

private:
    Maker m_make;
    std::unique_ptr<Window> m_window;
};

} // namespace qdm

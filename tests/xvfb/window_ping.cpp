// Pings a client's window the way a window manager does (_NET_WM_PING) for
// as long as the client works, and tells how long the answers took: a
// window whose program is busy on its thread answers late or not at all.
//
//   qdm_window_ping WINDOW STOP_FILE SECONDS
//
// Pings every 100 ms until STOP_FILE exists (or SECONDS pass), then prints
// "pings N longest M ms unanswered U" and exits 0; exits 2 on bad
// arguments or without a display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *Name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(Name), Name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
}

bool Exists(const char *Path)
{
    struct stat st {};
    return ::stat(Path, &st) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const char *stopFile = argv[2];
    const auto limit = std::chrono::seconds(std::atoi(argv[3]));
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (!c || xcb_connection_has_error(c))
        return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    // The answer is sent to the root window for its watchers of structure
    // (Qt) or substructure (the specification).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long longest = 0;
    int pings = 0, unanswered = 0;
    uint32_t id = 1;
    while (!Exists(stopFile) && Clock::now() - start < limit) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = protocols;
        ev.data.data32[0] = ping;
        ev.data.data32[1] = ++id;
        ev.data.data32[2] = window;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
        xcb_flush(c);
        ++pings;
        const auto sent = Clock::now();
        bool answered = false;
        // Waits for this ping's answer up to 10 s, looking every 5 ms.
        while (!answered && Clock::now() - sent < std::chrono::seconds(10)) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
                    answered = answered || (m->data.data32[0] == ping && m->data.data32[1] == id);
                }
                std::free(e);
            }
            if (!answered)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const long ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        if (!answered)
            ++unanswered;
        if (ms > longest)
            longest = ms;
        if (ms > 500)
            std::printf("ping %d answered after %ld ms\n", pings, ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("pings %d longest %ld ms unanswered %d\n", pings, longest, unanswered);
    xcb_disconnect(c);
    return 0;
}

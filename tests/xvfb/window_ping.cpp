// Pings a window the way a window manager asks whether a program still
// answers (_NET_WM_PING): the program's event loop sends the ping back to
// the root window, and only while it runs events. Every tenth of a second
// one ping goes out and its answer is awaited; each time it takes is
// appended to OUT (milliseconds, one a line, written at once). On SIGTERM
// the wait in hand is written as it stands, and the tool ends.
//
//   qdm_window_ping WINDOW_ID OUT
//
// The tests start it with `start_ping` and end it with `stop_ping`
// (e2e_common.sh), which read OUT.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>
#include <xcb/xcb.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnTerm(int)
{
    g_stop = 1;
}

xcb_atom_t Atom(xcb_connection_t *C, const char *Name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, std::strlen(Name), Name), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW_ID OUT\n", argv[0]);
        return 2;
    }
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    std::FILE *out = std::fopen(argv[2], "a");
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (!out || xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no display or no output file\n");
        return 1;
    }
    std::signal(SIGTERM, OnTerm);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    // The answer is sent to the root window, for its structure or its
    // substructure as the toolkit's version has it.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    using Clock = std::chrono::steady_clock;
    for (std::uint32_t stamp = 1; !g_stop; ++stamp) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = protocols;
        event.data.data32[0] = ping;
        event.data.data32[1] = stamp;
        event.data.data32[2] = window;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(c);
        const Clock::time_point sent = Clock::now();
        bool answered = false;
        while (!answered && !g_stop) {
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&p, 1, 50);
            while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
                    answered = answered || (m->window == root && m->data.data32[0] == ping &&
                                            m->data.data32[1] == stamp);
                }
                std::free(e);
            }
            if (xcb_connection_has_error(c))
                return 1;
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
        std::fprintf(out, "%lld\n", static_cast<long long>(ms));
        std::fflush(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    xcb_disconnect(c);
    return 0;
}

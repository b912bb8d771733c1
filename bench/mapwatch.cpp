// Starts a program and reports, from the X server's side, how long after the
// start its window with a given title is mapped, and the program's peak
// resident memory once that window is shown.
//
//   mapwatch TITLE SETTLE_MS PROGRAM [ARGUMENTS...]
//
// Prints one line: "<milliseconds to map> <peak resident KiB> <resident KiB>".
// The memory is read SETTLE_MS after the map, when the window has been
// painted; then the program is ended. Exit status 1 when the window does not
// appear within 30 seconds.
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    auto cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::string Property(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    auto cookie = xcb_get_property(connection, 0, window, property, type, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::string value;
    if (reply && reply->type == type)
        value.assign(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The status line of /proc/<pid>/status in KiB, or -1.
long StatusKib(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: mapwatch TITLE SETTLE_MS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const std::string title = argv[1];
    const int settle = std::atoi(argv[2]);

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "mapwatch: cannot open the display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");

    // Every new top-level window is reported, so that its own mapping can be
    // watched from the moment it exists.
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootMask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const auto isTarget = [&](xcb_window_t window) {
        std::string name = Property(connection, window, netWmName, utf8);
        if (name.empty())
            name = Property(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
        return name == title;
    };

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (const int error = posix_spawn(&pid, argv[3], nullptr, nullptr, argv + 3, environ)) {
        std::fprintf(stderr, "mapwatch: cannot start %s: %s\n", argv[3], std::strerror(error));
        return 2;
    }

    std::optional<Clock::time_point> mapped;
    const int fd = xcb_get_file_descriptor(connection);
    while (!mapped && Clock::now() - start < std::chrono::seconds(30)) {
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            pollfd wait{fd, POLLIN, 0};
            poll(&wait, 1, 100);
            continue;
        }
        const Clock::time_point now = Clock::now();
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(connection, created->window, XCB_CW_EVENT_MASK, &mask);
            // Mapped already, before the watch began: counts from now.
            auto cookie = xcb_get_window_attributes(connection, created->window);
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(connection, cookie, nullptr);
            if (attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && isTarget(created->window))
                mapped = now;
            std::free(attributes);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (isTarget(map->window))
                mapped = now;
            break;
        }
        default: break;
        }
        std::free(event);
    }

    int status = 0;
    if (mapped) {
        std::this_thread::sleep_for(std::chrono::milliseconds(settle));
        const double milliseconds = std::chrono::duration<double, std::milli>(*mapped - start).count();
        std::printf("%.1f %ld %ld\n", milliseconds, StatusKib(pid, "VmHWM"), StatusKib(pid, "VmRSS"));
    } else {
        std::fprintf(stderr, "mapwatch: no window titled '%s' was mapped\n", title.c_str());
        status = 1;
    }
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    xcb_disconnect(connection);
    return status;
}

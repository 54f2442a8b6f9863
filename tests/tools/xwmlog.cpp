// xwmlog: prints the state changes clients ask the window manager for (the
// _NET_WM_STATE client messages sent to the root window), one line each,
// until the X server goes away or it is killed. With no window manager
// running nobody acts on them: this shows what a client asked for.
//
//   xwmlog
//
// Prints "listening" once it receives them, then for each request
// "WINDOW ACTION ATOM [ATOM]": the window in 0x-hex, ACTION remove, add or
// toggle. Exit status 1 when the display cannot be opened.

#include <X11/Xlib.h>

#include <cstdio>

namespace {

void printAtom(Display* display, long atom) {
    if (atom == 0) return;
    char* name = XGetAtomName(display, Atom(atom));
    std::printf(" %s", name != nullptr ? name : "?");
    if (name != nullptr) XFree(name);
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "xwmlog: cannot open X display \"%s\"\n", XDisplayName(nullptr));
        return 1;
    }
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    // Requests to the window manager go to the root with this mask.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("listening\n");
    std::fflush(stdout);
    static const char* const kActions[] = {"remove", "add", "toggle"};
    for (;;) {
        XEvent ev;
        XNextEvent(display, &ev); // the default handler ends the program when the server goes
        if (ev.type != ClientMessage || ev.xclient.message_type != state || ev.xclient.format != 32) continue;
        const long action = ev.xclient.data.l[0];
        std::printf("0x%lx %s", ev.xclient.window, action >= 0 && action <= 2 ? kActions[action] : "?");
        printAtom(display, ev.xclient.data.l[1]);
        printAtom(display, ev.xclient.data.l[2]);
        std::printf("\n");
        std::fflush(stdout);
    }
}

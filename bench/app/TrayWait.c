/* Start-to-tray, timed from X events rather than by polling: starts a program
 * and prints the milliseconds from just before its exec until the X server
 * reports a window of the given class reparented away from the root window
 * (an XEmbed tray taking the icon in). The program is left running, its
 * output on /dev/null; its pid goes to standard error. Exits 1 when no icon came within the time limit.
 *   tray_wait CLASS TIMEOUT_MS PROGRAM [ARG...]
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int HasClass(Display* d, Window w, const char* cls) {
    XClassHint hint;
    if (!XGetClassHint(d, w, &hint)) return 0;
    const int match = (hint.res_class && strcmp(hint.res_class, cls) == 0) ||
                      (hint.res_name && strcmp(hint.res_name, cls) == 0);
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return match;
}

static int IgnoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: tray_wait CLASS TIMEOUT_MS PROGRAM [ARG...]\n");
        return 2;
    }
    const char* cls = argv[1];
    const double timeout = atof(argv[2]);
    Display* d = XOpenDisplay(NULL);
    if (!d) return 2;
    XSetErrorHandler(IgnoreErrors);  /* a window may be gone before its class is read */
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const double t0 = NowMs();
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        /* Its output goes nowhere: a reader of ours waits for the end of our own. */
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(ConnectionNumber(d));
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    fprintf(stderr, "%d\n", (int)pid);
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ReparentNotify && e.xreparent.parent != root && HasClass(d, e.xreparent.window, cls)) {
                printf("%.0f\n", NowMs() - t0);
                return 0;
            }
        }
        const double left = timeout - (NowMs() - t0);
        if (left <= 0) return 1;
        poll(&p, 1, (int)left + 1);
    }
}

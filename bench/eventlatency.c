/* The time from an X input event to the changed pixels on the screen, as a user
 * sees it: sends the event through XTEST, then reads one row of the window from
 * the X server until it differs, and prints the milliseconds per step.
 * Usage: eventlatency WINDOW ROW drag|wheel|key STEPS
 *   drag:  the left button held at the window's centre, then STEPS moves of 3 pixels
 *   wheel: STEPS notches up and down in turn at the window's centre
 *   key:   STEPS presses of Return (the caller has opened a dialog that redraws on it)
 * Built and run by bench/explorer_latency.sh, by hand; never part of the test run. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* One row of the window as the server has it now. */
static XImage* read_row(Display* d, Window w, int width, int row)
{
    return XGetImage(d, w, 0, row, (unsigned)width, 1, AllPlanes, ZPixmap);
}

static int same_row(XImage* a, XImage* b, int width)
{
    for (int x = 0; x < width; ++x) {
        if (XGetPixel(a, x, 0) != XGetPixel(b, x, 0)) {
            return 0;
        }
    }
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 5) {
        fprintf(stderr, "usage: eventlatency WINDOW ROW drag|wheel|key STEPS\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "eventlatency: no display\n");
        return 1;
    }
    const Window w = (Window)strtoul(argv[1], NULL, 0);
    const int row = atoi(argv[2]);
    const char* mode = argv[3];
    const int steps = atoi(argv[4]);
    XWindowAttributes attributes;
    XGetWindowAttributes(d, w, &attributes);
    const int width = attributes.width;
    int cx = 0;
    int cy = 0;
    Window child;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), attributes.width / 2, row, &cx, &cy, &child);
    XTestFakeMotionEvent(d, -1, cx, cy, CurrentTime);
    if (strcmp(mode, "drag") == 0) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
    }
    XSync(d, False);
    struct timespec settle = {0, 300 * 1000 * 1000};
    nanosleep(&settle, NULL);
    double total = 0;
    double worst = 0;
    for (int i = 0; i < steps; ++i) {
        XImage* before = read_row(d, w, width, row);
        const double start = now_ms();
        if (strcmp(mode, "drag") == 0) {
            cx += (i % 2 == 0) ? 3 : -3;
            XTestFakeMotionEvent(d, -1, cx, cy, CurrentTime);
        } else if (strcmp(mode, "wheel") == 0) {
            const unsigned button = (i % 2 == 0) ? 4 : 5;
            XTestFakeButtonEvent(d, button, True, CurrentTime);
            XTestFakeButtonEvent(d, button, False, CurrentTime);
        } else {
            const KeyCode enter = XKeysymToKeycode(d, XK_Return);
            XTestFakeKeyEvent(d, enter, True, CurrentTime);
            XTestFakeKeyEvent(d, enter, False, CurrentTime);
        }
        XSync(d, False);
        double elapsed = 0;
        for (;;) {
            XImage* after = read_row(d, w, width, row);
            const int changed = !same_row(before, after, width);
            XDestroyImage(after);
            elapsed = now_ms() - start;
            if (changed || elapsed > 5000) {
                break;
            }
        }
        XDestroyImage(before);
        total += elapsed;
        worst = elapsed > worst ? elapsed : worst;
        nanosleep(&settle, NULL);
        if (strcmp(mode, "key") == 0) {
            break; /* the dialog is gone after one Return */
        }
    }
    if (strcmp(mode, "drag") == 0) {
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    }
    const int done = strcmp(mode, "key") == 0 ? 1 : steps;
    printf("%s: %.1f ms on average, %.1f ms at worst, over %d steps\n", mode, total / done, worst, done);
    XCloseDisplay(d);
    return 0;
}

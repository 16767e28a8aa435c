// Varnik-Spirale: starts the application and shows its one window.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "uvarnik.h"

namespace {

const char* const Usage = R"(Usage: varnik-spirale [--version | --help] [Qt's options, e.g. -platform xcb]
Shows the prime numbers along a square or an Archimedean spiral in a window.
It needs a graphical display (X11 or Wayland); without one, run it under Xvfb:
  xvfb-run -s '-screen 0 1280x1024x24' varnik-spirale
varnik-render draws the same picture into a PNG or SVG file without a display.
)";

bool IsSet(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether Qt can find a display to open the window on: on X11 and Wayland
// desktops it needs DISPLAY or WAYLAND_DISPLAY unless a platform is named, and
// without one it would abort with a message about reinstalling.
bool HasDisplay(int argc, char* argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            return true;
        }
    }
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
#else
    (void)argc;
    (void)argv;
    return true;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so they work without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("varnik-spirale %s\n", VARNIK_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!HasDisplay(argc, argv)) {
        std::fputs("varnik-spirale: no graphical display (DISPLAY and WAYLAND_DISPLAY are not set); start it on a "
                   "desktop, or under Xvfb: xvfb-run varnik-spirale\n",
            stderr);
        return 1;
    }
#ifdef SIGXFSZ
    // Beyond the file size limit (ulimit -f) a save fails with "File too large"
    // and says so in a box, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef __GLIBC__
    // Every redraw makes a fresh picture buffer, up to 132 MB for a 4K screen at
    // scale 2. glibc would map such a block anew each time and let the kernel
    // fault in and zero every page again, which alone took 0.36 s a redraw on a
    // virtual machine; kept in the heap, the next redraw reuses the pages.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    QApplication application(argc, argv);
    // The title names the program in error boxes and on the desktop; the window
    // shows its own caption.
    QApplication::setApplicationName(QStringLiteral("Varnik-Spirale"));
    QApplication::setDesktopFileName(QStringLiteral("varnik-spirale"));
    QApplication::setApplicationVersion(QStringLiteral(VARNIK_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/varnik-spirale.png")));
    // Qt's own dialogs (the save dialog) speak German like the window, where Qt's
    // translations are installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}

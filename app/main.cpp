// Varnik-Spirale: starts the application and shows its one window.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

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

// A value from the user inside a message of one line: control characters as
// '?', cut after 80 bytes.
std::string Printable(std::string value)
{
    if (value.size() > 80) {
        value = value.substr(0, 80) + "...";
    }
    for (char& c : value) {
        c = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    return value;
}

// The one line for a display that Qt cannot open, naming the displays it was
// given, or saying none was.
std::string NoDisplayLine()
{
    std::string tried;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (IsSet(variable)) {
            tried += std::string(tried.empty() ? "cannot connect to " : " or ") + variable + "="
                + Printable(std::getenv(variable));
        }
    }
    if (tried.empty()) {
        tried = "DISPLAY and WAYLAND_DISPLAY are not set";
    }
    return "varnik-spirale: no graphical display (" + tried
        + "); start it on a desktop, or under Xvfb: xvfb-run varnik-spirale\n";
}

// Qt's messages while it opens the display, kept until it has: a display that
// cannot be opened ends Qt with a fatal message after several lines of
// warnings, which become the one line of NoDisplayLine and exit status 1.
QStringList startMessages;

void HoldStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fputs(NoDisplayLine().c_str(), stderr);
        std::_Exit(1);
    }
    startMessages.append(qFormatLogMessage(type, context, message));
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
        std::fputs(NoDisplayLine().c_str(), stderr);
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
    const QtMessageHandler qtHandler = qInstallMessageHandler(HoldStartMessage);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtHandler);
    for (const QString& message : std::as_const(startMessages)) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
    startMessages.clear();
    // Qt has taken its own options out; anything left is no option of ours.
    if (argc > 1) {
        const bool option = argv[1][0] == '-';
        std::fprintf(stderr, "varnik-spirale: %s '%s'; see varnik-spirale --help\n",
            option ? "unknown option" : "unexpected argument", Printable(argv[1]).c_str());
        return 2;
    }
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

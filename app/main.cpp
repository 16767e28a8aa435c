// Varnik-Spirale: starts the application and shows its one window.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "uvarnik.h"

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so it works without a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("varnik-spirale %s\n", VARNIK_VERSION);
        return 0;
    }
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

// Varnik-Spirale: starts the application and shows its one window.
#include <QApplication>
#include <QIcon>

#include "uvarnik.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The title names the program in error boxes and on the desktop; the window
    // shows its own caption.
    QApplication::setApplicationName(QStringLiteral("Varnik-Spirale"));
    QApplication::setDesktopFileName(QStringLiteral("varnik-spirale"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/varnik-spirale.png")));

    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}

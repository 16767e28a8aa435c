// Saving the picture as a PNG file and copying it to the clipboard.
#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The file name the save dialog suggests: primzahlspirale-2-360.png, or
// primzahlspirale-3-990-archimedisch.png for the Archimedean spiral.
QString PictureFileName(int Abstand, int Laenge, bool archimedisch);

// Asks where to save, in a dialog captioned "Bild speichern unter" that starts in
// the user's pictures folder with suggestedName. The chosen path, or an empty
// string when the user cancels.
QString AskPictureFile(QWidget* parent, const QString& suggestedName);

// Writes image as a PNG file through a temporary file beside path, renamed over
// it only when everything is written, so a failure leaves an existing file as it
// was and no temporary file behind. Returns an empty string on success, otherwise
// what went wrong, in German, with the system's reason.
QString WritePicture(const QImage& image, const QString& path);

// Puts image on the clipboard.
void CopyPicture(const QImage& image);

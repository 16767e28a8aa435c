// Saving the picture as a PNG, JPEG or SVG file and copying it to the clipboard.
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <string>

class QWidget;

// The kinds of file the picture is saved as, chosen by the file name's ending.
enum class PictureType { Png, Jpeg, Svg };

// The type a name asks for: .png, .jpg or .jpeg, .svg, in any case; none for
// another ending or none.
std::optional<PictureType> PictureTypeOf(const QString& path);

// The file name the save dialog suggests: primzahlspirale-2-360.png, or
// primzahlspirale-3-990-archimedisch.png for the Archimedean spiral.
QString PictureFileName(int Abstand, int Laenge, bool archimedisch);
// primzahlspirale-2-360-sacks.png for a layout picked from the menu, by its name.
QString PictureFileName(int Abstand, int Laenge, const QString& layoutName);

// Asks where to save, in a dialog captioned "Bild speichern unter" that starts in
// the user's pictures folder with suggestedName and offers PNG, SVG and JPEG; a
// name without an ending gets the one of the chosen type. The chosen path, or an
// empty string when the user cancels.
QString AskPictureFile(QWidget* parent, const QString& suggestedName);

// Writes image as the PNG or JPEG file its name asks for, through a file that
// gets the name only when everything is written, so a failure leaves an existing
// file as it was and nothing else behind. Returns an empty string on success,
// otherwise what went wrong, in German, with the system's reason; a name with
// another ending is refused so.
QString WritePicture(const QImage& image, const QString& path);

// The same for an SVG document.
QString WriteSvgFile(const std::string& svg, const QString& path);

// Puts image on the clipboard.
void CopyPicture(const QImage& image);

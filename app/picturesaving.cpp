// Saving the picture as a PNG, JPEG or SVG file and copying it to the clipboard.
#include "picturesaving.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QStandardPaths>

#include "replacefile.h"

namespace {

// The dialog's filters, each with the ending a name without one gets.
struct SaveFilter {
    const char* filter;
    const char* suffix;
};
// The order matters: AskPictureFile fills the dialog's list from this table and uses a filter's
// index there to find its suffix here. PNG stands first to match the suffix the dialog starts
// with.
const SaveFilter SaveFilters[] = {
    {"PNG-Bilder (*.png)", "png"},
    {"SVG-Grafiken (*.svg)", "svg"},
    {"JPEG-Bilder (*.jpg *.jpeg)", "jpg"},
};

QString SaveFailure(const QString& path, const QString& reason)
{
    // Both texts go in with a single arg call, so a path that itself contains %2 is not taken for
    // a placeholder.
    return QStringLiteral("Das Bild konnte nicht in %1 gespeichert werden: %2").arg(path, reason);
}

// Puts bytes into the file at path safely; the failure's text, or an empty string.
QString ReplaceWith(const QString& path, const char* bytes, std::size_t size)
{
    // The size travels with the bytes because a PNG or JPEG contains zero bytes, which would cut
    // off a text read up to its terminator.
    const std::string reason
        = varnik::ReplaceFile(QFile::encodeName(path).toStdString(), std::string_view(bytes, size));
    if (reason.empty()) {
        return {};
    }
    // Only the hard-link refusal has its own German text; another reason is decoded from the
    // locale's encoding and shown as it is.
    return SaveFailure(path,
        reason == varnik::HardLinkedReason
            ? QStringLiteral("Die Datei hat weitere Namen (harte Links), die beim Ersetzen abgetrennt würden; "
                             "bitte erst löschen oder einen anderen Namen wählen")
            : QString::fromLocal8Bit(reason));
}

} // namespace

std::optional<PictureType> PictureTypeOf(const QString& path)
{
    // Only the part after the last dot of the file name counts: "a.svg.PNG" gives "png", and a
    // name without a dot gives an empty suffix and so no type.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("png")) {
        return PictureType::Png;
    }
    if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg")) {
        return PictureType::Jpeg;
    }
    if (suffix == QStringLiteral("svg")) {
        return PictureType::Svg;
    }
    return std::nullopt;
}

QString PictureFileName(int Abstand, int Laenge, bool archimedisch)
{
    return QStringLiteral("primzahlspirale-%1-%2%3.png")
        .arg(Abstand)
        .arg(Laenge)
        .arg(archimedisch ? QStringLiteral("-archimedisch") : QString());
}

QString PictureFileName(int Abstand, int Laenge, const QString& layoutName)
{
    // The name goes in last, so a percent sign in it cannot be mistaken for a later placeholder.
    return QStringLiteral("primzahlspirale-%1-%2-%3.png").arg(Abstand).arg(Laenge).arg(layoutName);
}

QString AskPictureFile(QWidget* parent, const QString& suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The platform may name no pictures folder, or one that was never created; the dialog then
    // starts in the home folder.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    QStringList filters;
    for (const SaveFilter& filter : SaveFilters) {
        filters << QString::fromUtf8(filter.filter);
    }
    QFileDialog dialog(parent, QStringLiteral("Bild speichern unter"), QDir(folder).filePath(suggestedName));
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // filterSelected comes only when the user picks a filter, so the suffix for the first one has
    // to be set here.
    dialog.setDefaultSuffix(QStringLiteral("png"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& chosen) {
        // The SVG filter has index 1 and so sets "svg"; a filter not in the list gives -1, which
        // max turns into 0, the PNG entry.
        dialog.setDefaultSuffix(QString::fromUtf8(SaveFilters[std::max(0, int(filters.indexOf(chosen)))].suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString WritePicture(const QImage& image, const QString& path)
{
    const std::optional<PictureType> type = PictureTypeOf(path);
    // SVG is refused here because this function has only pixels; SavePicture sends such names to
    // WriteSvgFile.
    if (!type || *type == PictureType::Svg) {
        return SaveFailure(path,
            QStringLiteral("Die Endung „.%1“ steht für kein Bildformat, das gespeichert werden kann; möglich sind "
                           ".png, .svg, .jpg und .jpeg")
                .arg(QFileInfo(path).suffix()));
    }
    // Encoded in memory first, so that a failed write reports the file's own
    // reason ("No space left on device"), not the encoder's.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named explicitly because a buffer has no file name to derive it from.
    QImageWriter encoder(&buffer, *type == PictureType::Png ? "png" : "jpeg");
    if (*type == PictureType::Jpeg) {
        encoder.setQuality(95); // thin lines and discs: Qt's default of 75 blurs them visibly
    }
    // A failure here comes before the file at path is touched.
    if (!encoder.write(image)) {
        return SaveFailure(path, encoder.errorString());
    }
    return ReplaceWith(path, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString WriteSvgFile(const std::string& svg, const QString& path) { return ReplaceWith(path, svg.data(), svg.size()); }

// The clipboard holds the image after this returns, so image must own its pixels, as the copy made
// in ShownPicture does.
void CopyPicture(const QImage& image) { QApplication::clipboard()->setImage(image); }

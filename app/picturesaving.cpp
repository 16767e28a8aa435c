// Saving the picture as a PNG file and copying it to the clipboard.
#include "picturesaving.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QStandardPaths>

#include "replacefile.h"

QString PictureFileName(int Abstand, int Laenge, bool archimedisch)
{
    return QStringLiteral("primzahlspirale-%1-%2%3.png")
        .arg(Abstand)
        .arg(Laenge)
        .arg(archimedisch ? QStringLiteral("-archimedisch") : QString());
}

QString AskPictureFile(QWidget* parent, const QString& suggestedName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    QFileDialog dialog(parent, QStringLiteral("Bild speichern unter"), QDir(folder).filePath(suggestedName),
        QStringLiteral("PNG-Bilder (*.png)"));
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString WritePicture(const QImage& image, const QString& path)
{
    // Encoded in memory first, so that a failed write reports the file's own
    // reason ("No space left on device"), not the encoder's.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "png");
    const QString failure = encoder.write(image)
        ? QString::fromLocal8Bit(varnik::ReplaceFile(QFile::encodeName(path).toStdString(),
            std::string_view(png.constData(), static_cast<std::size_t>(png.size()))))
        : encoder.errorString();
    if (failure.isEmpty()) {
        return {};
    }
    return QStringLiteral("Das Bild konnte nicht in %1 gespeichert werden: %2").arg(path, failure);
}

void CopyPicture(const QImage& image) { QApplication::clipboard()->setImage(image); }

// Saving the picture as a PNG file and copying it to the clipboard.
#include "picturesaving.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes bytes into a new temporary file beside path and renames it over path
// once every byte is on disk, so a failure leaves an existing file as it was and
// names the system's own reason. A symbolic link keeps pointing at the file it
// names, which is replaced.
QString ReplaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QFileInfo targetInfo(target);
    QByteArray temporary = QFile::encodeName(
        targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return SystemReason(errno);
    }
    // The permissions an ordinary new file gets, or those of the file it replaces.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat existing {};
    fchmod(fd, stat(QFile::encodeName(target).constData(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~mask);
    qsizetype written = 0;
    int error = 0;
    while (written < bytes.size() && error == 0) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno != EINTR) {
            error = errno;
        }
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.constData());
        return SystemReason(error);
    }
    return {};
}

} // namespace

QString WritePicture(const QImage& image, const QString& path)
{
    // Encoded in memory first, so that a failed write reports the file's own
    // reason ("No space left on device"), not the encoder's.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter encoder(&buffer, "png");
    const QString failure = encoder.write(image) ? ReplaceFile(path, png) : encoder.errorString();
    if (failure.isEmpty()) {
        return {};
    }
    return QStringLiteral("Das Bild konnte nicht in %1 gespeichert werden: %2").arg(path, failure);
}

void CopyPicture(const QImage& image) { QApplication::clipboard()->setImage(image); }

// PaintBox: a drawing area whose owner paints it, on request and at once.
#include "paintbox.h"

#include <QPainter>

PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the paint below covers every pixel itself
}

QSize PaintBox::devicePixelSize() const { return (QSizeF(size()) * devicePixelRatioF()).toSize(); }

void PaintBox::Draw(varnik::TBitmap picture)
{
    picture_ = std::move(picture);
    if (!answeringRequest_) {
        // A change or a click: show the picture now instead of waiting for a paint request.
        showingDrawn_ = true;
        repaint();
        showingDrawn_ = false;
        picture_ = varnik::TBitmap();
    }
}

void PaintBox::Draw(const varnik::TBitmap* picture)
{
    kept_ = picture;
    if (!answeringRequest_) {
        showingDrawn_ = true;
        repaint();
        showingDrawn_ = false;
        kept_ = nullptr;
    }
}

void PaintBox::paintEvent(QPaintEvent*)
{
    if (!showingDrawn_) {
        // A paint request of the window system: the handler redraws and calls Draw.
        answeringRequest_ = true;
        emit Paint(this);
        answeringRequest_ = false;
    }
    QPainter painter(this);
    const varnik::TBitmap& shown = kept_ != nullptr ? *kept_ : picture_;
    if (shown.HasImage()) {
        // Wraps the buffer without copying; the picture outlives the image.
        QImage image(reinterpret_cast<const uchar*>(shown.Pixels().data()), shown.Width(), shown.Height(),
            shown.Width() * qsizetype{sizeof(varnik::TColor)}, QImage::Format_RGB32);
        image.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(0, 0, image);
    } else {
        painter.fillRect(rect(), Qt::white); // a failed redraw leaves the window's white
    }
    picture_ = varnik::TBitmap(); // nothing is kept between paints
    kept_ = nullptr;
}

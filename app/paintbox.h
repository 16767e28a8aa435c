// PaintBox: a drawing area whose owner paints it, on request and at once.
#pragma once

#include <QImage>
#include <QWidget>

#include "bitmap.h"

// Whenever the window system asks the box to paint (first showing, uncovering,
// resizing), it emits Paint, and the handler answers with Draw. A handler may
// also call Draw outside a paint request; the picture then reaches the screen at
// once, through an immediate repaint that does not ask the handler again.
// The box keeps no picture between paints.
class PaintBox : public QWidget {
    Q_OBJECT

public:
    explicit PaintBox(QWidget* parent = nullptr);

    // The size of the drawing area in device pixels: the size a picture must have
    // to map one to one onto the screen.
    QSize devicePixelSize() const;

    // Copies picture onto the box with its top-left corner at (0, 0). A picture
    // without an image copies nothing.
    void Draw(varnik::TBitmap picture);
    // The same for a picture its owner keeps, as a view of the explored spiral:
    // the box reads it only while it paints it, and keeps no pointer after.
    void Draw(const varnik::TBitmap* picture);

signals:
    void Paint(QObject* Sender);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    varnik::TBitmap picture_;       // from Draw to the end of the paint that shows it
    const varnik::TBitmap* kept_ = nullptr; // the owner's picture, likewise
    bool answeringRequest_ = false; // the handler runs for a paint request
    bool showingDrawn_ = false;     // Draw's own immediate repaint
};

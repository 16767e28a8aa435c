// ViewExplorer: turns a drag with the left button and the mouse wheel over the
// paint box into moves and zoom steps of the explored picture.
#pragma once

#include <QObject>
#include <QPointF>

#include <optional>

class PaintBox;

// Watches the paint box. While enabled, pressing the left button and moving drags
// the picture: every move asks for it to follow the pointer by the pointer's
// change, in device pixels. Each notch of the wheel asks for one zoom step at the
// pointer. While disabled, the box's events pass as if it were not there.
class ViewExplorer : public QObject {
    Q_OBJECT

public:
    explicit ViewExplorer(PaintBox* box);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isDragging() const { return last_.has_value(); }

signals:
    void dragBy(int dx, int dy);                        // device pixels, right and down
    void zoomAt(QPointF devicePosition, int direction); // +1 a larger spacing, -1 a smaller one

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PaintBox* box_;
    bool enabled_ = true;
    std::optional<QPointF> last_; // the pointer's last position in device pixels while dragging
    QPointF moved_;               // the part of the pointer's moves not yet passed on (below a pixel)
    int wheelEighths_ = 0;        // wheel turns not yet a whole notch, for fine-grained wheels
};

// TForm1: the main window; its layout lives in uvarnik.ui, its behaviour in PB1Paint.
#include "uvarnik.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <exception>
#include <new>

#include "redraw.h"

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);
    // Associated only now that every control is built: the fields already show
    // the positions, so this writes nothing and raises no change event.
    ui.UpDown1->associate(ui.Edit1);
    ui.UpDown2->associate(ui.Edit2);

    connect(ui.PB1, &PaintBox::Paint, this, &TForm1::PB1Paint);
    connect(ui.Edit1, &QLineEdit::textChanged, this, [this] { PB1Paint(ui.Edit1); });
    connect(ui.Edit2, &QLineEdit::textChanged, this, [this] { PB1Paint(ui.Edit2); });
    connect(ui.archimedisch, &QCheckBox::clicked, this, [this] { PB1Paint(ui.archimedisch); });

    ui.Edit1->installEventFilter(this);
    ui.Edit2->installEventFilter(this);
    ui.Edit1->setFocus();
}

// A field that gets the focus other than by a mouse click shows its whole text
// selected. Qt does this itself only for Tab, Backtab and shortcuts, not when the
// window is activated.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        static_cast<QLineEdit*>(watched)->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::PB1Paint(QObject* /*Sender*/)
{
    try {
        const QSize size = ui.PB1->devicePixelSize();
        ui.PB1->Draw(varnik::Redraw(Values, ui.Edit1->text().toStdString(), ui.Edit2->text().toStdString(),
            ui.archimedisch->isChecked(), size.width(), size.height()));
    } catch (const std::bad_alloc&) {
        ReportError(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
}

// Shows the failure in a modal box with the application's title as caption. The
// box opens after the current event is done: opened inside a paint event it
// would crash or recurse. While one is waiting or open, further failures (a
// repaint that fails again) add no second box.
void TForm1::ReportError(QString message)
{
    if (errorReportPending) {
        return;
    }
    errorReportPending = true;
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        message += QLatin1Char('.');
    }
    QTimer::singleShot(0, this, [this, message] {
        ui.UpDown1->releaseArrows();
        ui.UpDown2->releaseArrows();
        QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), message, QMessageBox::Ok, this);
        box.exec();
        errorReportPending = false;
    });
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownBefore && !event->spontaneous()) {
        shownBefore = true;
        CentreOnPrimaryScreen();
    }
}

// Centred on the primary screen when first shown, no edge above or left of it;
// later moves and resizes are the user's.
void TForm1::CentreOnPrimaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    const QSize frame = frameGeometry().size();
    move(area.x() + std::max(0, (area.width() - frame.width()) / 2),
        area.y() + std::max(0, (area.height() - frame.height()) / 2));
}

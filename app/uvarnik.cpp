// TForm1: the main window; its layout lives in uvarnik.ui, its behaviour in PB1Paint.
#include "uvarnik.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <exception>
#include <new>
#include <type_traits>

#include "numbertext.h"
#include "picturesaving.h"
#include "places.h"
#include "polynomialdialog.h"
#include "redraw.h"
#include "svgpicture.h"

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      Readout(nullptr),
      SavePictureAction(new QAction(QStringLiteral("Bild speichern unter…"), this)),
      CopyPictureAction(new QAction(QStringLiteral("Bild kopieren"), this)),
      MarkPolynomialAction(new QAction(QStringLiteral("Polynom markieren…"), this)),
      ClearMarkingAction(new QAction(QStringLiteral("Markierung aufheben"), this)),
      AboutAction(new QAction(QStringLiteral("Über Varnik-Spirale"), this))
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

    // Beyond the form: the number under the pointer, and the actions of the
    // picture's context menu with their keys.
    Readout = new NumberReadout(ui.PB1);
    CreateActions();
}

// Each action lives here once; the context menu shows them, and the window
// takes their keys from anywhere in it.
void TForm1::CreateActions()
{
    SavePictureAction->setShortcut(QKeySequence::Save);
    connect(SavePictureAction, &QAction::triggered, this, &TForm1::SavePicture);
    connect(CopyPictureAction, &QAction::triggered, this, [this] {
        if (const std::optional<QImage> picture = ShownPicture()) {
            CopyPicture(*picture);
        }
    });
    MarkPolynomialAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(MarkPolynomialAction, &QAction::triggered, this, &TForm1::AskPolynomial);
    ClearMarkingAction->setShortcut(QKeySequence(Qt::Key_Escape));
    ClearMarkingAction->setEnabled(false); // Esc does nothing while nothing is marked
    connect(ClearMarkingAction, &QAction::triggered, this, [this] { SetMarking(std::nullopt); });
    AboutAction->setShortcut(QKeySequence(Qt::Key_F1));
    connect(AboutAction, &QAction::triggered, this, &TForm1::ShowAbout);
    addActions({SavePictureAction, MarkPolynomialAction, ClearMarkingAction, AboutAction});
    ui.PB1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.PB1, &QWidget::customContextMenuRequested, this, &TForm1::ShowPictureMenu);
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
        const bool archimedisch = ui.archimedisch->isChecked();
        ui.PB1->Draw(varnik::Redraw(Values, ui.Edit1->text().toStdString(), ui.Edit2->text().toStdString(),
            archimedisch, size.width(), size.height(), Marked()));
        Readout->setPicture(
            varnik::DescribePicture(Values.Abstand, Values.Laenge, archimedisch, size.width(), size.height()));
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

std::optional<QImage> TForm1::ShownPicture()
{
    return Reported([this] {
        varnik::SpiralValues values; // the window's own stay as the last redraw left them
        const QSize size = ui.PB1->devicePixelSize();
        const varnik::TBitmap picture = varnik::Redraw(values, ui.Edit1->text().toStdString(),
            ui.Edit2->text().toStdString(), ui.archimedisch->isChecked(), size.width(), size.height(), Marked());
        return QImage(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
            picture.Width() * qsizetype{sizeof(varnik::TColor)}, QImage::Format_RGB32)
            .copy();
    });
}

std::optional<std::string> TForm1::ShownSvg()
{
    return Reported([this] {
        varnik::SpiralValues values;
        const QSize size = ui.PB1->devicePixelSize();
        return varnik::SvgPicture(values, ui.Edit1->text().toStdString(), ui.Edit2->text().toStdString(),
            ui.archimedisch->isChecked(), size.width(), size.height(), Marked());
    });
}

template <typename Make> std::optional<std::invoke_result_t<Make>> TForm1::Reported(Make make)
{
    try {
        return make();
    } catch (const std::bad_alloc&) {
        ReportError(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
    return std::nullopt;
}

// The file's type follows its name: the SVG is drawn as figures, PNG and JPEG
// from the pixels.
void TForm1::SavePicture()
{
    const QString path
        = AskPictureFile(this, PictureFileName(Values.Abstand, Values.Laenge, ui.archimedisch->isChecked()));
    if (path.isEmpty()) {
        return;
    }
    QString failure;
    if (PictureTypeOf(path) == PictureType::Svg) {
        if (const std::optional<std::string> svg = ShownSvg()) {
            failure = WriteSvgFile(*svg, path);
        }
    } else if (const std::optional<QImage> picture = ShownPicture()) {
        failure = WritePicture(*picture, path);
    }
    if (!failure.isEmpty()) {
        ReportError(failure);
    }
}

void TForm1::ShowPictureMenu(QPoint position)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PictureMenu"));
    menu.addAction(SavePictureAction);
    menu.addAction(CopyPictureAction);
    menu.addSeparator();
    // The grid's lines through the number under the pointer, on the square spiral.
    const std::optional<varnik::NumberAtPixel> under = Readout->numberAt(position);
    if (!ui.archimedisch->isChecked() && under) {
        const std::int64_t number = under->Number;
        QMenu* lines = menu.addMenu(
            QStringLiteral("Linie durch %1 markieren").arg(QString::fromStdString(varnik::GermanNumber(number))));
        for (const varnik::LineDirection direction : {varnik::LineDirection::Horizontal,
                 varnik::LineDirection::Vertical, varnik::LineDirection::Rising, varnik::LineDirection::Falling}) {
            lines->addAction(QString::fromStdString(varnik::DirectionName(direction)), this,
                [this, number, direction] { SetMarking(varnik::Marking::Line(number, direction)); });
        }
    }
    menu.addAction(MarkPolynomialAction);
    menu.addAction(ClearMarkingAction);
    menu.addSeparator();
    menu.addAction(AboutAction);
    Readout->dismiss(); // not over the menu; the next move brings it back
    menu.exec(ui.PB1->mapToGlobal(position));
}

void TForm1::AskPolynomial()
{
    PolynomialDialog dialog(this, PolynomialText);
    if (dialog.exec() == QDialog::Accepted && dialog.polynomial()) {
        PolynomialText = QString::fromStdString(varnik::FormatPolynomial(*dialog.polynomial()));
        SetMarking(varnik::Marking::Polynomial(*dialog.polynomial()));
    }
}

void TForm1::ShowAbout()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Über Varnik-Spirale"),
        QStringLiteral("<h3>Varnik-Spirale %1</h3>"
                       "<p>Zeigt, wie die Primzahlen fallen, wenn man die natürlichen Zahlen entlang einer "
                       "quadratischen oder einer archimedischen Spirale auslegt.</p>"
                       "<p>Freie Software unter der MIT-Lizenz.</p>")
            .arg(QStringLiteral(VARNIK_VERSION)),
        QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.exec();
}

void TForm1::SetMarking(std::optional<varnik::Marking> marking)
{
    Mark = std::move(marking);
    ClearMarkingAction->setEnabled(Mark.has_value());
    Readout->setMarking(Mark);
    PB1Paint(this);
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

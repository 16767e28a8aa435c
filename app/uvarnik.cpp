// TForm1: the main window; its layout lives in uvarnik.ui, its behaviour in PB1Paint.
#include "uvarnik.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <type_traits>

#include "colourlegend.h"
#include "layoutmenus.h"
#include "linerankdialog.h"
#include "numberdialog.h"
#include "numbertext.h"
#include "picturesaving.h"
#include "places.h"
#include "polynomialdialog.h"
#include "redraw.h"
#include "strtoint.h"
#include "svgpicture.h"
#include "viewexplorer.h"

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      Readout(nullptr),
      SavePictureAction(new QAction(QStringLiteral("Bild speichern unter…"), this)),
      CopyPictureAction(new QAction(QStringLiteral("Bild kopieren"), this)),
      MarkPolynomialAction(new QAction(QStringLiteral("Polynom markieren…"), this)),
      ClearMarkingAction(new QAction(QStringLiteral("Markierung aufheben"), this)),
      AboutAction(new QAction(QStringLiteral("Über Varnik-Spirale"), this)),
      GoToAction(new QAction(QStringLiteral("Gehe zu Zahl…"), this)),
      StartAction(new QAction(QStringLiteral("Startzahl…"), this)),
      CentreAction(new QAction(QStringLiteral("Zur Mitte"), this)),
      Explorer(nullptr),
      Legend(nullptr)
{
    ui.setupUi(this);
    // Associated only now that every control is built: the fields already show
    // the positions, so this writes nothing and raises no change event.
    ui.UpDown1->associate(ui.Edit1);
    ui.UpDown2->associate(ui.Edit2);

    connect(ui.PB1, &PaintBox::Paint, this, &TForm1::PB1Paint);
    connect(ui.Edit1, &QLineEdit::textChanged, this, [this] { PB1Paint(ui.Edit1); });
    connect(ui.Edit2, &QLineEdit::textChanged, this, [this] { PB1Paint(ui.Edit2); });
    connect(ui.archimedisch, &QCheckBox::clicked, this, [this] {
        if (MenuLayout) { // the box chooses again between its two spirals
            MenuLayout.reset();
            UpdateExploring();
        }
        PB1Paint(ui.archimedisch);
    });

    ui.Edit1->installEventFilter(this);
    ui.Edit2->installEventFilter(this);
    ui.Edit1->setFocus();

    // Beyond the form: the number under the pointer, and the actions of the
    // picture's context menu with their keys.
    Readout = new NumberReadout(ui.PB1);
    Explorer = new ViewExplorer(ui.PB1);
    Legend = new ColourLegend(ui.PB1);
    connect(Explorer, &ViewExplorer::dragBy, this, &TForm1::DragBy);
    connect(Explorer, &ViewExplorer::zoomAt, this, &TForm1::ZoomAt);
    connect(ui.archimedisch, &QCheckBox::toggled, this, &TForm1::UpdateExploring);
    CreateActions();
    UpdateExploring();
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
    GoToAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(GoToAction, &QAction::triggered, this, &TForm1::AskGoTo);
    connect(StartAction, &QAction::triggered, this, &TForm1::AskStart);
    CentreAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    connect(CentreAction, &QAction::triggered, this, &TForm1::ReturnToCentre);
    addActions({SavePictureAction, MarkPolynomialAction, ClearMarkingAction, AboutAction, GoToAction, StartAction,
        CentreAction});
    ui.PB1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.PB1, &QWidget::customContextMenuRequested, this, &TForm1::ShowPictureMenu);
}

// A field that gets the focus other than by a mouse click shows its whole text
// selected. Qt does this itself only for Tab, Backtab and shortcuts, not when the
// window is activated.
//
// The fields claim Ctrl+Home for themselves (the start of the text), so the
// shortcut of Zur Mitte never fires while one has the focus: there the key is
// passed on to the field as before and also returns to the centre.
bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        static_cast<QLineEdit*>(watched)->selectAll();
    }
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Home)
        && CentreAction->isEnabled()) {
        CentreAction->trigger();
    }

    return QWidget::eventFilter(watched, event);
}

void TForm1::PB1Paint(QObject* /*Sender*/)
{
    try {
        const QSize size = ui.PB1->devicePixelSize();
        const varnik::Layout layout = CurrentLayout();
        if (View && Explorable()) {
            PaintView(size);
            return;
        }
        ui.PB1->Draw(varnik::Redraw(Values, ui.Edit1->text().toStdString(), ui.Edit2->text().toStdString(), layout,
            size.width(), size.height(), Marked(), Numbers));
        Readout->setPicture(
            varnik::DescribePicture(Values.Abstand, Values.Laenge, layout, size.width(), size.height()));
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

std::int32_t TForm1::FieldSpacing() const { return varnik::StrToInt(ui.Edit1->text().toStdString()); }

// The view at the paint box's size and the field's spacing, drawn by the painter
// that moves what stays in sight, and shown at once.
void TForm1::PaintView(const QSize& size)
{
    View->Abstand = FieldSpacing();
    Values.Abstand = View->Abstand;
    View->Width = size.width();
    View->Height = size.height();
    ui.PB1->Draw(&ViewPainter.Draw(*View, Marked()));
    Readout->setView(*View);
}

varnik::SquareView TForm1::CurrentView() const
{
    if (View) {
        return *View;
    }
    const QSize size = ui.PB1->devicePixelSize();
    return varnik::SquareView{FieldSpacing(), 1, 0, 0, size.width(), size.height()};
}

void TForm1::DragBy(int dx, int dy)
{
    if (!Explorable()) {
        return;
    }
    try {
        varnik::SquareView moved = CurrentView();
        moved.CenterX -= dx; // the picture follows the pointer
        moved.CenterY -= dy;
        varnik::CheckSquareView(moved); // at the edge of the numbers a view can show, the picture stops
        View = moved;
        UpdateExploring();
        PB1Paint(this);
    } catch (const std::invalid_argument&) {
    }
}

// One step of the spacing at the pointer, as the spin buttons step it; the grid
// point under the pointer stays under it.
void TForm1::ZoomAt(QPointF devicePosition, int direction)
{
    if (!Explorable()) {
        return;
    }
    try {
        varnik::SquareView view = CurrentView();
        const int next = std::clamp(view.Abstand + direction * ui.UpDown1->increment(), ui.UpDown1->minimum(),
            ui.UpDown1->maximum());
        if (next == view.Abstand) {
            return;
        }
        const int x = static_cast<int>(std::floor(devicePosition.x()));
        const int y = static_cast<int>(std::floor(devicePosition.y()));
        const varnik::GridPoint g = varnik::ViewNumberAtPixel(view, x, y).Point;
        view.Abstand = next;
        view.CenterX = 2 * std::int64_t{next} * g.x - (x - view.Width / 2);
        view.CenterY = -2 * std::int64_t{next} * g.y - (y - view.Height / 2);
        varnik::CheckSquareView(view);
        View = view;
        UpdateExploring();
        ui.UpDown1->stepOnce(direction); // the field's change redraws
    } catch (const std::invalid_argument&) {
    }
}

void TForm1::AskGoTo()
{
    if (!Explorable()) {
        return;
    }
    const varnik::SquareView view = CurrentView();
    NumberDialog dialog(this, QStringLiteral("Gehe zu Zahl"),
        QStringLiteral("Zahl, die in der Mitte des Bildes stehen soll (bis 1.000.000.000.000.000.000):"),
        QStringLiteral("Gehe zu"), view.Start,
        QStringLiteral("Die Spirale beginnt erst bei %1").arg(QString::fromStdString(varnik::GermanNumber(view.Start))));
    if (dialog.exec() != QDialog::Accepted || !dialog.number()) {
        return;
    }
    View = varnik::ViewCentredOn(view.Abstand, view.Start, *dialog.number(), view.Width, view.Height);
    UpdateExploring();
    PB1Paint(this);
    // The number now lies at the box's centre pixel; the read-out names it there,
    // once the window has taken back the focus from the dialog.
    const qreal ratio = ui.PB1->devicePixelRatioF();
    const QPointF centre((View->Width / 2 + 0.5) / ratio, (View->Height / 2 + 0.5) / ratio);
    QTimer::singleShot(0, Readout, [this, centre] { Readout->showFor(centre); });
}

void TForm1::AskStart()
{
    if (!Explorable()) {
        return;
    }
    const varnik::SquareView view = CurrentView();
    NumberDialog dialog(this, QStringLiteral("Startzahl"),
        QStringLiteral("Zahl in der Mitte der Spirale (bis 1.000.000.000.000.000.000):"), QStringLiteral("Übernehmen"),
        1, QString());
    if (dialog.exec() != QDialog::Accepted || !dialog.number()) {
        return;
    }
    View = varnik::ViewCentredOn(view.Abstand, *dialog.number(), *dialog.number(), view.Width, view.Height);
    UpdateExploring();
    PB1Paint(this);
}

// Back to the picture the fields describe, exactly as before any exploring.
void TForm1::ReturnToCentre()
{
    if (!View || !Explorable()) {
        return;
    }
    View.reset();
    UpdateExploring();
    PB1Paint(this);
}

void TForm1::UpdateExploring()
{
    const bool square = Explorable();
    Explorer->setEnabled(square);
    GoToAction->setEnabled(square);
    StartAction->setEnabled(square);
    CentreAction->setEnabled(square && View.has_value());
}

std::optional<QImage> TForm1::ShownPicture()
{
    return Reported([this] {
        if (View && Explorable()) {
            const varnik::TBitmap picture = varnik::DrawSquareView(*View, Marked());
            return QImage(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
                picture.Width() * qsizetype{sizeof(varnik::TColor)}, QImage::Format_RGB32)
                .copy();
        }
        varnik::SpiralValues values; // the window's own stay as the last redraw left them
        const QSize size = ui.PB1->devicePixelSize();
        const varnik::TBitmap picture = varnik::Redraw(values, ui.Edit1->text().toStdString(),
            ui.Edit2->text().toStdString(), CurrentLayout(), size.width(), size.height(), Marked(), Numbers);
        return QImage(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
            picture.Width() * qsizetype{sizeof(varnik::TColor)}, QImage::Format_RGB32)
            .copy();
    });
}

std::optional<std::string> TForm1::ShownSvg()
{
    return Reported([this] {
        if (View && Explorable()) {
            std::string svg;
            varnik::WriteSvgDocument(
                View->Width, View->Height,
                [this](const varnik::FigureSinks& sinks) { varnik::ForEachViewFigure(*View, Marked(), sinks); },
                [&svg](std::string_view piece) { svg += piece; });
            return svg;
        }
        varnik::SpiralValues values;
        const QSize size = ui.PB1->devicePixelSize();
        return varnik::SvgPicture(values, ui.Edit1->text().toStdString(), ui.Edit2->text().toStdString(),
            CurrentLayout(), size.width(), size.height(), Marked(), Numbers);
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
    const QString path = AskPictureFile(this,
        MenuLayout ? PictureFileName(Values.Abstand, Values.Laenge, QString::fromUtf8(InfoOf(*MenuLayout).name))
                   : PictureFileName(Values.Abstand, Values.Laenge, ui.archimedisch->isChecked()));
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
    // The lattice's lines through the number under the pointer, on the square
    // spiral and the hexagonal one (which has no vertical lines).
    const std::optional<varnik::NumberAtPixel> under = Readout->numberAt(position);
    const varnik::Layout layout = CurrentLayout();
    if (varnik::InfoOf(layout).lattice && under) {
        const std::int64_t number = under->Number;
        QMenu* lines = menu.addMenu(
            QStringLiteral("Linie durch %1 markieren").arg(QString::fromStdString(varnik::GermanNumber(number))));
        for (const varnik::LineDirection direction : {varnik::LineDirection::Horizontal,
                 varnik::LineDirection::Vertical, varnik::LineDirection::Rising, varnik::LineDirection::Falling}) {
            if (layout == varnik::LayoutId::Hexagonal && direction == varnik::LineDirection::Vertical) {
                continue;
            }
            // The line keeps its lattice: the same numbers stay marked on every layout.
            const varnik::Lattice lattice
                = layout == varnik::LayoutId::Hexagonal ? varnik::Lattice::Hexagonal : varnik::Lattice::Square;
            lines->addAction(QString::fromStdString(varnik::DirectionName(direction)), this,
                [this, number, direction, lattice] { SetMarking(varnik::Marking::Line(number, direction, lattice)); });
        }
    }
    menu.addAction(MarkPolynomialAction);
    if (varnik::InfoOf(layout).lattice) {
        menu.addAction(QStringLiteral("Reichste Linien…"), this, &TForm1::ShowRichestLines)
            ->setObjectName(QStringLiteral("RichestLinesAction"));
    }
    menu.addAction(ClearMarkingAction);
    menu.addSeparator();
    menu.addAction(GoToAction);
    menu.addAction(StartAction);
    menu.addAction(CentreAction);
    menu.addSeparator();
    AddLayoutMenu(menu, CurrentLayout(), [this](varnik::Layout layout) { ChooseLayout(layout); });
    AddNumbersMenu(menu, Numbers, [this](varnik::NumberSetId set) { ChooseNumbers(set); });
    menu.addSeparator();
    menu.addAction(AboutAction);
    Readout->dismiss(); // not over the menu; the next move brings it back
    menu.exec(ui.PB1->mapToGlobal(position));
}

void TForm1::ShowRichestLines()
{
    // The view on the box: the explored one, or the fields' picture.
    varnik::View view;
    view.layout = CurrentLayout();
    view.numbers = Numbers;
    if (View && Explorable()) {
        view.Start = View->Start;
        view.Abstand = View->Abstand;
        view.Laenge = std::nullopt;
        view.CenterX = View->CenterX;
        view.CenterY = View->CenterY;
        view.Width = View->Width;
        view.Height = View->Height;
    } else {
        const QSize size = ui.PB1->devicePixelSize();
        view.Abstand = Values.Abstand;
        view.Laenge = Values.Laenge;
        view.Width = size.width();
        view.Height = size.height();
    }
    auto* dialog = new LineRankDialog(this, view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LineRankDialog::linePicked, this, [this](const varnik::Marking& marking) { SetMarking(marking); });
    dialog->show();
}

varnik::Layout TForm1::CurrentLayout() const
{
    return MenuLayout ? *MenuLayout : varnik::Layout(ui.archimedisch->isChecked());
}

bool TForm1::Explorable() const
{
    return CurrentLayout() == varnik::LayoutId::Square && Numbers.set == varnik::NumberSetId::Primes;
}

// The check box's two spirals are picked by setting the box as a click would;
// the others hold the box unchecked.
void TForm1::ChooseLayout(varnik::Layout layout)
{
    const bool archimedean = layout == varnik::LayoutId::Archimedean;
    if (archimedean || layout == varnik::LayoutId::Square) {
        MenuLayout.reset();
    } else {
        MenuLayout = layout;
    }
    ui.archimedisch->setChecked(archimedean);
    UpdateExploring();
    PB1Paint(this);
}

// The random numbers ask for their seed, the one shown before offered again.
void TForm1::ChooseNumbers(varnik::NumberSetId set)
{
    varnik::Numbers chosen{set, Numbers.seed};
    if (set == varnik::NumberSetId::Random) {
        NumberDialog dialog(this, QStringLiteral("Zufall wie Primzahlen verteilt"),
            QStringLiteral("Startwert des Zufalls (jede Zahl n wird mit der Wahrscheinlichkeit 1/ln n gewählt):"),
            QStringLiteral("Übernehmen"), 0, QString(), Numbers.seed);
        if (dialog.exec() != QDialog::Accepted || !dialog.number()) {
            return;
        }
        chosen.seed = *dialog.number();
    }
    Numbers = chosen;
    Legend->setNumbers(Numbers);
    Readout->setNumbers(Numbers);
    UpdateExploring();
    PB1Paint(this);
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

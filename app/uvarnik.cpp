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
#include "strtoint.h"
#include "polynomialdialog.h"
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
    connect(ui.archimedisch, &QCheckBox::clicked, this, [this](bool checked) {
        // The box chooses between its two spirals, also after the menu picked another layout.
        ChooseLayout(varnik::Layout(checked));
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
        // Abstand, then Laenge, from the field texts, as the redraw reads them; then
        // the view's picture drawn by its scene, in bands on the cores when it is
        // big, and after a pure move only the strips that came into sight.
        varnik::ReadFields(View, ui.Edit1->text().toStdString(), ui.Edit2->text().toStdString());
        const QSize size = ui.PB1->devicePixelSize();
        View = varnik::WithSize(View, size.width(), size.height());
        ui.PB1->Draw(&Painter.Draw(View));
        Readout->setView(View, Painter.CurrentScene());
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

varnik::View TForm1::ExploringView() const
{
    return Exploring || !varnik::InfoOf(View.layout).lattice ? View : varnik::WithLength(View, std::nullopt);
}

void TForm1::Explore(const varnik::View& view)
{
    View = view;
    Exploring = true;
    UpdateExploring();
}

void TForm1::DragBy(int dx, int dy)
{
    // At the edge of what the layout reaches, the picture stops.
    if (const varnik::ViewStep step = varnik::TryMoved(ExploringView(), dx, dy); step.view) {
        Explore(*step.view);
        PB1Paint(this);
    }
}

// One step of the spacing at the pointer, as the spin buttons step it; the number
// under the pointer stays under it.
void TForm1::ZoomAt(QPointF devicePosition, int direction)
{
    const varnik::ViewStep step = varnik::TryZoomedBy(ExploringView(), static_cast<int>(std::floor(devicePosition.x())),
        static_cast<int>(std::floor(devicePosition.y())), direction);
    if (step.view) {
        Explore(*step.view);
        ui.UpDown1->stepOnce(direction); // the field's change redraws
    }
}

namespace {

// The German refusal of a step, or nothing when it leads to a view.
QString Refusal(const varnik::ViewStep& step)
{
    return step.view ? QString() : QString::fromStdString(step.problem.german);
}

} // namespace

void TForm1::AskGoTo()
{
    const varnik::View view = ExploringView();
    NumberDialog dialog(this, QStringLiteral("Gehe zu Zahl"),
        QStringLiteral("Zahl, die in der Mitte des Bildes stehen soll (bis %1):")
            .arg(QString::fromStdString(varnik::GermanNumber(varnik::LastNumberOf(view)))),
        QStringLiteral("Gehe zu"), 1, QString());
    dialog.setCheck([&view](std::uint64_t number) { return Refusal(varnik::TryCentredOn(view, number)); });
    if (dialog.exec() != QDialog::Accepted || !dialog.number()) {
        return;
    }
    Explore(*varnik::TryCentredOn(view, *dialog.number()).view);
    PB1Paint(this);
    // The number now lies at the box's centre pixel; the read-out names it there,
    // once the window has taken back the focus from the dialog.
    const qreal ratio = ui.PB1->devicePixelRatioF();
    const QPointF centre((view.Width / 2 + 0.5) / ratio, (view.Height / 2 + 0.5) / ratio);
    QTimer::singleShot(0, Readout, [this, centre] { Readout->showFor(centre); });
}

void TForm1::AskStart()
{
    const varnik::View view = ExploringView();
    NumberDialog dialog(this, QStringLiteral("Startzahl"),
        QStringLiteral("Zahl in der Mitte der Spirale (bis 1.000.000.000.000.000.000):"), QStringLiteral("Übernehmen"),
        1, QString());
    dialog.setCheck([&view](std::uint64_t number) { return Refusal(varnik::TryStartedAt(view, number)); });
    if (dialog.exec() != QDialog::Accepted || !dialog.number()) {
        return;
    }
    Explore(*varnik::TryStartedAt(view, *dialog.number()).view);
    PB1Paint(this);
}

// Back to the picture the fields describe, exactly as before any exploring: the
// spiral from 1 at the centre, bounded by the field "Länge" again.
void TForm1::ReturnToCentre()
{
    if (!Exploring) {
        return;
    }
    Exploring = false;
    UpdateExploring();
    Reported([this] {
        View = varnik::WithLength(varnik::StartedAt(View, 1), varnik::StrToInt(ui.Edit2->text().toStdString()));
        return true;
    });
    PB1Paint(this);
}

void TForm1::UpdateExploring() { CentreAction->setEnabled(Exploring); }

std::optional<QImage> TForm1::ShownPicture()
{
    return Reported([this] {
        const varnik::TBitmap picture = varnik::Scene(View).Draw();
        return QImage(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
            picture.Width() * qsizetype{sizeof(varnik::TColor)}, QImage::Format_RGB32)
            .copy();
    });
}

std::optional<std::string> TForm1::ShownSvg()
{
    return Reported([this] {
        std::string svg;
        varnik::Scene(View).WriteSvg([&svg](std::string_view piece) { svg += piece; });
        return svg;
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
    // The length shown in its field, also while an explored lattice goes on without end.
    const int Laenge = View.Laenge.value_or(ui.Edit2->text().toInt());
    const bool boxSpiral = View.layout == varnik::LayoutId::Square || View.layout == varnik::LayoutId::Archimedean;
    const QString path = AskPictureFile(this,
        boxSpiral ? PictureFileName(View.Abstand, Laenge, View.layout == varnik::LayoutId::Archimedean)
                  : PictureFileName(View.Abstand, Laenge, QString::fromUtf8(varnik::InfoOf(View.layout).name)));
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
    // spiral and the hexagonal one (which has no vertical lines); none beyond the
    // last number a view has.
    const std::optional<varnik::NumberAtPixel> under = Readout->numberAt(position);
    const std::optional<varnik::Lattice> lattice = varnik::InfoOf(View.layout).lattice;
    if (lattice && under && static_cast<std::uint64_t>(under->Number) <= varnik::MaxViewNumber) {
        const std::int64_t number = under->Number;
        QMenu* lines = menu.addMenu(
            QStringLiteral("Linie durch %1 markieren").arg(QString::fromStdString(varnik::GermanNumber(number))));
        for (const varnik::LineDirection direction : {varnik::LineDirection::Horizontal,
                 varnik::LineDirection::Vertical, varnik::LineDirection::Rising, varnik::LineDirection::Falling}) {
            if (!varnik::LineStep(*lattice, direction)) {
                continue;
            }
            // The line keeps its lattice: the same numbers stay marked on every layout.
            lines->addAction(QString::fromStdString(varnik::DirectionName(direction)), this,
                [this, number, direction, lattice = *lattice] {
                    SetMarking(varnik::Marking::Line(number, direction, lattice));
                });
        }
    }
    menu.addAction(MarkPolynomialAction);
    if (lattice) {
        menu.addAction(QStringLiteral("Reichste Linien…"), this, &TForm1::ShowRichestLines)
            ->setObjectName(QStringLiteral("RichestLinesAction"));
    }
    menu.addAction(ClearMarkingAction);
    menu.addSeparator();
    menu.addAction(GoToAction);
    menu.addAction(StartAction);
    menu.addAction(CentreAction);
    menu.addSeparator();
    AddLayoutMenu(menu, View.layout, [this](varnik::Layout layout) {
        ui.archimedisch->setChecked(layout == varnik::LayoutId::Archimedean);
        ChooseLayout(layout);
    });
    AddNumbersMenu(menu, View.numbers, [this](varnik::NumberSetId set) { ChooseNumbers(set); });
    menu.addSeparator();
    menu.addAction(AboutAction);
    Readout->dismiss(); // not over the menu; the next move brings it back
    menu.exec(ui.PB1->mapToGlobal(position));
}

void TForm1::ShowRichestLines()
{
    // The ranking lists every line of the view on the box, marked or not.
    const varnik::View view = varnik::WithMarking(View, std::nullopt);
    auto* dialog = new LineRankDialog(this, view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &LineRankDialog::linePicked, this, [this](const varnik::Marking& marking) { SetMarking(marking); });
    dialog->show();
}

// An explored view keeps the number at its centre where the new layout reaches
// it, on a lattice without end; the fields' picture stays at its spiral's centre.
void TForm1::ChooseLayout(varnik::Layout layout)
{
    Reported([this, layout] {
        const std::int32_t Laenge = varnik::StrToInt(ui.Edit2->text().toStdString());
        const std::optional<std::int32_t> length
            = Exploring && varnik::InfoOf(layout).lattice ? std::nullopt : std::optional(Laenge);
        const varnik::View next = varnik::WithLayout(View, layout, length);
        View = Exploring ? next : varnik::ReturnedToCentre(next);
        return true;
    });
    PB1Paint(this);
}

// The random numbers ask for their seed, the one shown before offered again.
void TForm1::ChooseNumbers(varnik::NumberSetId set)
{
    varnik::Numbers chosen{set, View.numbers.seed};
    if (set == varnik::NumberSetId::Random) {
        NumberDialog dialog(this, QStringLiteral("Zufall wie Primzahlen verteilt"),
            QStringLiteral("Startwert des Zufalls (jede Zahl n wird mit der Wahrscheinlichkeit 1/ln n gewählt):"),
            QStringLiteral("Übernehmen"), 0, QString(), View.numbers.seed);
        dialog.setMaximum(UINT64_MAX); // every seed the renderer takes
        if (dialog.exec() != QDialog::Accepted || !dialog.number()) {
            return;
        }
        chosen.seed = *dialog.number();
    }
    View = varnik::WithNumbers(View, chosen);
    Legend->setNumbers(View.numbers);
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
    View = varnik::WithMarking(View, std::move(marking));
    ClearMarkingAction->setEnabled(View.marking.has_value());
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

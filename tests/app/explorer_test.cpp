// Exploring in the window: dragging, the wheel, going to a number, a start
// number and back to the centre, with the read-out, markings and saving along,
// each against the core's view of the same place; on the square spiral, and on
// every other layout through the core's scene.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "linerankdialog.h"
#include "numberdialog.h"
#include "numberreadout.h"
#include "numbertext.h"
#include "paintbox.h"
#include "polynomialdialog.h"
#include "scene.h"
#include "squareview.h"
#include "uvarnik.h"
#include "windowtesting.h"

namespace {

// The expected picture of the square spiral, drawn by the core without the window. A null marking
// draws none.
QImage ViewPicture(const varnik::SquareView& view, const varnik::Marking* marking = nullptr)
{
    return ImageOf(varnik::DrawSquareView(view, marking));
}

// The expected picture for whatever layout and number set the view names; a marking travels inside
// the view here.
QImage ScenePicture(const varnik::View& view) { return ImageOf(varnik::Scene(view).Draw()); }

} // namespace

// Each test acts on the real window through Qt events, builds by hand the view those actions
// should have led to, and compares the picture shown with the one the core draws of it. The
// window, its fields and the helpers that answer dialogs come from WindowUnderTest. A slot ending
// in _data supplies the rows for the slot of the same name.
class ExplorerTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around every test function and around every data row, so each
    // begins with a new window and no drag, spacing or start is carried over.
    void init();
    void cleanup();

    void dragMovesThePictureWithThePointer();
    void wheelStepsTheSpacingAroundThePointer();
    void ctrlGGoesToANumberAndRefusesBadTexts_data();
    void ctrlGGoesToANumberAndRefusesBadTexts();
    void startNumber41PutsEulersValuesOnADiagonal();
    void richestLinesFrom41AndFarOut();
    void ctrlHomeRestoresThePictureOfTheFields();
    void savingFarOutSavesTheView();
    void archimedeanSpiralIsExploredWithinItsPicture();
    void hexagonalLatticeGoesTo10To18();
    void everyNumberSetGoesWhereItsLayoutGoes_data();
    void everyNumberSetGoesWhereItsLayoutGoes();
    void anotherLayoutKeepsTheNumberAtTheCentre();

private:
    // The tests give positions in the picture's device pixels, the unit of View and of the
    // compared images.
    QSize Device() const { return PB1->devicePixelSize(); }
    // Qt events carry logical coordinates: at a pixel ratio of 2, device pixel (300, 300) is sent
    // as (150, 150).
    QPointF Logical(QPoint device) const { return QPointF(device) / PB1->devicePixelRatioF(); }
    // Opens the picture's context menu at the centre and triggers the entry at path.
    void Choose(const QStringList& path) const
    {
        // The handler is arranged before the event is sent, because sendEvent returns only after
        // the window has handled the request.
        WhenOpen<QMenu>([path](QMenu* menu) {
            WalkMenu(menu, path);
            menu->close();
        });
        const QPoint at(PB1->width() / 2, PB1->height() / 2);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, PB1->mapToGlobal(at));
        QApplication::sendEvent(PB1, &request);
    }
    void Drag(QPoint fromDevice, QPoint byDevice) const
    {
        const QPointF from = Logical(fromDevice);
        const QPointF to = Logical(fromDevice + byDevice);
        QMouseEvent press(QEvent::MouseButtonPress, from, PB1->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(PB1, &press);
        const QPointF half = (from + to) / 2;
        // Two moves, halfway and at the end, so that a window adding the full distance from the
        // press at every move would land too far and fail the comparison.
        for (const QPointF at : {half, to}) {
            // A move event names no button as its cause but lists the left one as held, as Qt does
            // in a real drag.
            QMouseEvent move(QEvent::MouseMove, at, PB1->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(PB1, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, to, PB1->mapToGlobal(to), Qt::LeftButton, {}, {});
        QApplication::sendEvent(PB1, &release);
    }
    void Wheel(QPoint device, int notches) const
    {
        const QPointF at = Logical(device);
        // Qt gives a wheel's turn in eighths of a degree, and a usual notch is 15 degrees, hence
        // 120. Several notches go out as one event with a larger delta, and a negative count turns
        // the other way.
        QWheelEvent wheel(at, PB1->mapToGlobal(at), {}, QPoint(0, 120 * notches), Qt::NoButton, {}, Qt::NoScrollPhase,
            false);
        QApplication::sendEvent(PB1, &wheel);
    }
    // Types text into the number dialog that key opens (or the menu entry) and
    // presses Enter; returns the message under the field when it stays open.
    QString AnswerNumberDialog(const QString& title, const QString& text, std::function<void()> open) const
    {
        // Kept if the dialog never opens, so that this case cannot be mistaken for an accepted
        // number, which returns an empty string.
        QString message = QStringLiteral("(no dialog)");
        WhenOpen<NumberDialog>([&message, title, text](NumberDialog* dialog) {
            message = QString();
            QCOMPARE(dialog->windowTitle(), title);
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("NumberField"));
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
            // A dialog still visible after Enter has refused the text. Its message is read before
            // Escape closes it, so no dialog is left standing over the window for the next step.
            if (dialog->isVisible()) {
                message = dialog->findChild<QLabel*>(QStringLiteral("NumberMessage"))->text();
                QTest::keyClick(field, Qt::Key_Escape);
            }
        });
        // Shortcuts reach only an active window, so the wait comes before open() presses a key.
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form)) {
            return QStringLiteral("(the window did not become active)");
        }
        open();
        return message;
    }
    // Empty when the number was accepted, else the dialog's refusal. The key goes to a text field,
    // which also shows that the shortcut works while one has the focus.
    QString GoTo(const QString& text) const
    {
        return AnswerNumberDialog(QStringLiteral("Gehe zu Zahl"), text,
            [this] { QTest::keyClick(Edit1, Qt::Key_G, Qt::ControlModifier); });
    }
    // Compares the whole text, including an ellipsis such as in "Startzahl…". The result is null
    // when nothing matches, and the callers use it without a check, so a renamed action must be
    // renamed in the tests too.
    QAction* Action(const QString& text) const
    {
        for (QAction* action : form->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }
    // Opens "Reichste Linien…" from the context menu at the picture's centre and
    // waits for its table.
    LineRankDialog* OpenRichestLines() const
    {
        WhenOpen<QMenu>([](QMenu* menu) {
            WalkMenu(menu, {QStringLiteral("Reichste Linien…")});
            menu->close();
        });
        const QPoint centre = Logical(QPoint(Device().width() / 2, Device().height() / 2)).toPoint();
        QContextMenuEvent request(QContextMenuEvent::Mouse, centre, PB1->mapToGlobal(centre));
        QApplication::sendEvent(PB1, &request);
        LineRankDialog* dialog = nullptr;
        // The predicate looks the dialog up anew each time and stores it, as it may not exist yet
        // at the first try. A dialog found but not ready when the time runs out is turned into
        // null below, so callers have one thing to check.
        const bool ready = QTest::qWaitFor(
            [&] { return (dialog = form->findChild<LineRankDialog*>()) != nullptr && dialog->ready(); });
        return ready ? dialog : nullptr;
    }
    QImage Shown() const
    {
        // The grab includes child widgets lying over the picture. Fixed format and a ratio of 1
        // make the image count plain device pixels.
        QImage image = PB1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.setDevicePixelRatio(1);
        return image;
    }
};

void ExplorerTest::init() { OpenWindow(); }

void ExplorerTest::cleanup() { CloseWindow(); }

void ExplorerTest::dragMovesThePictureWithThePointer()
{
    // The start picture as a view: centre (0, 0), spacing 2. Each drag moves the
    // spiral's pixel under the picture's centre against the pointer.
    varnik::SquareView view{2, 1, 0, 0, Device().width(), Device().height()};
    // The moves add up, covering both signs, a long way and a single pixel.
    const QPoint moves[] = {{37, -11}, {-5, 3}, {-400, 250}, {1, 0}};
    for (const QPoint by : moves) {
        Drag(QPoint(300, 300), by);
        // Dragging right brings what lay further left to the centre, so the centre goes against
        // the pointer: after (37, -11) it is (-37, 11), after (-5, 3) it is (-32, 8). An error in
        // any step would show in every later one.
        view.CenterX -= by.x();
        view.CenterY -= by.y();
        QVERIFY(SamePicture(Shown(), ViewPicture(view), QStringLiteral("drag")));
    }
    QCOMPARE(Edit1->text(), QStringLiteral("2"));
}

void ExplorerTest::wheelStepsTheSpacingAroundThePointer()
{
    // Within the start picture's square at either scale, off its centre.
    const QPoint pointer = QPoint(Device().width() / 2, Device().height() / 2) + QPoint(-141, -97);
    const auto numberUnderPointer = [&] {
        // The quarter pixel keeps the position off the edge between two pixels, where rounding
        // could pick the neighbour. The result is dereferenced at once, so this may be called only
        // where a number is shown; the wait below makes sure of that.
        return readout->numberAt(Logical(pointer) + QPointF(0.25, 0.25))->Number;
    };
    QTRY_VERIFY(readout->numberAt(Logical(pointer) + QPointF(0.25, 0.25)).has_value()); // the first picture is shown
    const std::int64_t before = numberUnderPointer();
    Wheel(pointer, 1);
    QCOMPARE(Edit1->text(), QStringLiteral("3"));
    QCOMPARE(numberUnderPointer(), before);
    Wheel(pointer, 2);
    QCOMPARE(Edit1->text(), QStringLiteral("5"));
    QCOMPARE(numberUnderPointer(), before);
    // From 5, ten steps down would give -5; the spacing stops at the lower end of SpacingRange.
    Wheel(pointer, -10); // down to the smallest spacing, 2, and no further
    QCOMPARE(Edit1->text(), QStringLiteral("2"));
    QCOMPARE(numberUnderPointer(), before);
}

// A row with a message expects a refusal with exactly these words; an empty message expects the
// number to be accepted. The limit is tested from both sides, with 10^18 itself and one more.
void ExplorerTest::ctrlGGoesToANumberAndRefusesBadTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("Letters") << QStringLiteral("zehn") << QStringLiteral("„z“ ist keine Ziffer (Zeichen 1).");
    QTest::newRow("Zero") << QStringLiteral("0") << QStringLiteral("Die Zahl muss mindestens 1 sein.");
    QTest::newRow("BeyondTheLimit") << QStringLiteral("1.000.000.000.000.000.001")
                                    << QStringLiteral("Die Zahl ist größer als 1.000.000.000.000.000.000.");
    QTest::newRow("TenToTheEighteen") << QStringLiteral("1.000.000.000.000.000.000") << QString();
    QTest::newRow("WithSpaces") << QStringLiteral("1 000 000 000 039") << QString();
}

void ExplorerTest::ctrlGGoesToANumberAndRefusesBadTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QCOMPARE(GoTo(text), message);
    // A refused text must leave the picture as it was at the start: spacing 2, length 360.
    if (!message.isEmpty()) {
        QVERIFY(SamePicture(Shown(), CorePicture(QStringLiteral("2"), QStringLiteral("360"), false, Device()),
            QStringLiteral("refused")));
        return;
    }
    // The expected number is read from the same text by the core's reader, so the forms with dots
    // and with spaces need no second column.
    const std::uint64_t number = varnik::ReadGermanNumber(text.toStdString(), varnik::MaxViewNumber);
    const varnik::SquareView view = varnik::ViewCentredOn(2, 1, number, Device().width(), Device().height());
    QVERIFY(SamePicture(Shown(), ViewPicture(view), QStringLiteral("gone-to")));
    // The read-out appears after the picture, so it is waited for instead of tested at once.
    QTRY_VERIFY(readout->isVisible());
    QCOMPARE(readout->text(), QString::fromStdString(varnik::DescribeNumber(number)));
    if (number == varnik::MaxViewNumber) {
        // A literal text for one row, because the comparison above would miss an error in
        // DescribeNumber itself.
        QCOMPARE(readout->text(), QStringLiteral("1.000.000.000.000.000.000 = 2¹⁸ · 5¹⁸"));
    }
}

void ExplorerTest::startNumber41PutsEulersValuesOnADiagonal()
{
    const QString message = AnswerNumberDialog(QStringLiteral("Startzahl"), QStringLiteral("41"),
        [this] { Action(QStringLiteral("Startzahl…"))->trigger(); });
    QCOMPARE(message, QString());
    // Arranged before Ctrl+M is pressed, since the key opens the dialog this handler fills in.
    WhenOpen<PolynomialDialog>([](PolynomialDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("PolynomialField"));
        QTest::keyClicks(field, QStringLiteral("k^2+k+41"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    form->activateWindow(); // the number dialog closed just before may have left no window active
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::keyClick(Edit1, Qt::Key_M, Qt::ControlModifier);
    // The coefficients run from the square down to the constant: k² + k + 41, whose values for k =
    // 0 to 3 are 41, 43, 47 and 53.
    const varnik::Marking euler = varnik::Marking::Polynomial({1, 1, 41});
    // Spacing 2, start 41, centred on 41: the start number itself stands in the middle.
    const varnik::SquareView view = varnik::ViewCentredOn(2, 41, 41, Device().width(), Device().height());
    QVERIFY(SamePicture(Shown(), ViewPicture(view, &euler), QStringLiteral("euler-from-41")));
    // The centre is 41 and red; so are the next values, one diagonal step apart.
    const QImage shown = Shown();
    const QPoint centre(Device().width() / 2, Device().height() / 2);
    QCOMPARE(shown.pixel(centre), QColor(Qt::red).rgb());
    // 43 and 53 lie one and two steps up and right of 41, 47 one step down and left.
    QCOMPARE(varnik::ViewGridPoint(view, 43), (varnik::GridPoint{1, 1}));
    // With start 41, the number 47 lies where 7 lies on a spiral from 1. These checks fix the
    // places by hand, independently of any drawing.
    QCOMPARE(varnik::ViewGridPoint(view, 47), (varnik::GridPoint{-1, -1}));
    QCOMPARE(varnik::ViewGridPoint(view, 53), (varnik::GridPoint{2, 2}));
    const int step = 2 * 2; // 2 Abstand pixels a grid step
    // Grid points count y upward, pixels count it downward, so grid point (1, 1) is the pixel 4 to
    // the right and 4 up, and the sign of y changes.
    QCOMPARE(shown.pixel(centre + QPoint(step, -step)), QColor(Qt::red).rgb());
    QCOMPARE(shown.pixel(centre + QPoint(-step, step)), QColor(Qt::red).rgb());
    // The read-out names the numbers shown.
    readout->showFor(Logical(centre) + QPointF(0.25, 0.25));
    // Only the beginning is compared, so further lines of the read-out do not matter here.
    QVERIFY(readout->text().startsWith(QStringLiteral("41 – Primzahl\nk² + k + 41 mit k = 0\n")));
}

// From Startzahl 41 the two halves of Euler's k^2 + k + 41 on the rising diagonal
// through 41 lead the list, and a click marks that diagonal; near 10^18 the list
// comes as well and its first line is marked the same way.
void ExplorerTest::richestLinesFrom41AndFarOut()
{
    QCOMPARE(AnswerNumberDialog(QStringLiteral("Startzahl"), QStringLiteral("41"),
                 [this] { Action(QStringLiteral("Startzahl…"))->trigger(); }),
        QString());
    LineRankDialog* dialog = OpenRichestLines();
    QVERIFY(dialog != nullptr);
    const std::vector<varnik::RankedLine> shown = dialog->shownLines();
    QVERIFY(shown.size() > 100);
    const varnik::Marking diagonal = varnik::Marking::Line(41, varnik::LineDirection::Rising, varnik::Lattice::Square);
    // The two rows may come in either order. For k = 1, 2, 3 the polynomial 4k² - 2k + 41 gives
    // 43, 53, 71 and 4k² + 2k + 41 gives 47, 61, 83: the two arms of one diagonal through 41,
    // which is why both rows carry the same marking.
    for (const varnik::RankedLine& row : {shown[0], shown[1]}) {
        QVERIFY(row.polynomial == (varnik::Quadratic{4, -2, 41}) || row.polynomial == (varnik::Quadratic{4, 2, 41}));
        QVERIFY(row.marking == diagonal);
        // More than half of the values on these lines are prime, and the expected count must
        // exceed half of them as well.
        QVERIFY(row.primes > row.values / 2 && row.expected > row.values / 2.0);
    }
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("LineRankTable"));
    // The click goes to the second row, whose arm lies on the same diagonal as the first.
    // visualItemRect is measured in the viewport, so the viewport has to receive the click and not
    // the table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(1, 0)).center());
    const varnik::SquareView view = varnik::ViewCentredOn(2, 41, 41, Device().width(), Device().height());
    QVERIFY(SamePicture(Shown(), ViewPicture(view, &diagonal), QStringLiteral("richest-from-41")));
    dialog->close();

    QCOMPARE(GoTo(QStringLiteral("999999999999999989")), QString());
    dialog = OpenRichestLines();
    QVERIFY(dialog != nullptr);
    const varnik::RankedLine first = dialog->shownLines().at(0);
    QVERIFY(first.marking.through >= 41); // the number nearest the centre of a line through the far picture
    // Looked up again, because the table belongs to the dialog that was just opened.
    table = dialog->findChild<QTableWidget*>(QStringLiteral("LineRankTable"));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
    // Going to a number keeps the start, so the far view still begins at 41.
    const varnik::SquareView far
        = varnik::ViewCentredOn(2, 41, 999'999'999'999'999'989, Device().width(), Device().height());
    // Which line leads the list out here is not fixed by the test; only that the clicked row's own
    // marking is what the window then draws.
    QVERIFY(SamePicture(Shown(), ViewPicture(far, &first.marking), QStringLiteral("richest-far")));
}

void ExplorerTest::ctrlHomeRestoresThePictureOfTheFields()
{
    // At the start there is nothing to return from, so the action is disabled; it is checked again
    // after leaving and after returning.
    QVERIFY(!Action(QStringLiteral("Zur Mitte"))->isEnabled());
    Drag(QPoint(100, 100), QPoint(60, 40));
    // Three notches take the spacing from 2 to 5. Together with the drag and the jump, the centre
    // has been left in three different ways.
    Wheel(QPoint(120, 90), 3);
    QCOMPARE(GoTo(QStringLiteral("123456789")), QString());
    QVERIFY(Action(QStringLiteral("Zur Mitte"))->isEnabled());
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    Edit2->setFocus(Qt::TabFocusReason); // a field has the focus: the key still reaches the window
    QTest::keyClick(Edit2, Qt::Key_Home, Qt::ControlModifier);
    // The expected picture is drawn from what the fields now hold. Ctrl+Home restores the centre
    // but keeps the spacing the wheel set, hence 5 and not 2.
    QVERIFY(SamePicture(Shown(), CorePicture(Edit1->text(), Edit2->text(), false, Device()), QStringLiteral("home")));
    QCOMPARE(Edit1->text(), QStringLiteral("5"));
    QVERIFY(!Action(QStringLiteral("Zur Mitte"))->isEnabled());
}

void ExplorerTest::savingFarOutSavesTheView()
{
    QCOMPARE(GoTo(QStringLiteral("999999999999999989")), QString());
    const varnik::Marking line = varnik::Marking::Line(999'999'999'999'999'989, varnik::LineDirection::Falling);
    // The line through the number, chosen from the context menu.
    QString entry;
    WhenOpen<QMenu>([&entry](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            // Matched by its beginning so that the handler finds the entry whatever number it
            // names; the full text, with the number, is compared after the menu has closed.
            if (action->menu() != nullptr && action->text().startsWith(QStringLiteral("Linie durch"))) {
                entry = action->text();
                for (QAction* direction : action->menu()->actions()) {
                    if (direction->text() == QStringLiteral("fallend ↘")) {
                        direction->trigger();
                    }
                }
            }
        }
        menu->close();
    });
    // The same quarter pixel as for the read-out, so that the menu is opened for the number in the
    // centre pixel and not for a neighbour.
    const QPointF centre = Logical(QPoint(Device().width() / 2, Device().height() / 2)) + QPointF(0.25, 0.25);
    QContextMenuEvent request(QContextMenuEvent::Mouse, centre.toPoint(), PB1->mapToGlobal(centre.toPoint()));
    QApplication::sendEvent(PB1, &request);
    QTRY_COMPARE(entry, QStringLiteral("Linie durch 999.999.999.999.999.989 markieren"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("weit.png"));
    QString caption;
    // The answer to the save dialog is prepared before Ctrl+S opens it.
    AnswerSaveDialog(path, &caption);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::keyClick(Edit1, Qt::Key_S, Qt::ControlModifier);
    const varnik::SquareView view
        = varnik::ViewCentredOn(2, 1, 999'999'999'999'999'989ULL, Device().width(), Device().height());
    // File and window are compared with the same expected picture, line included, so a file
    // showing the start picture or lacking the marking would fail. The temporary directory is
    // deleted with dir at the end of the test.
    QVERIFY(SamePicture(QImage(path), ViewPicture(view, &line), QStringLiteral("saved-far")));
    QVERIFY(SamePicture(Shown(), ViewPicture(view, &line), QStringLiteral("shown-far")));
}

void ExplorerTest::archimedeanSpiralIsExploredWithinItsPicture()
{
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QVERIFY(!Action(QStringLiteral("Zur Mitte"))->isEnabled());
    Drag(QPoint(300, 300), QPoint(40, 24));
    // What is not set here keeps the defaults of View: start 1, spacing 2 and length 360, as in
    // the window's fields.
    varnik::View view;
    view.layout = varnik::LayoutId::Archimedean;
    // The pointer went 40 right and 24 down, so the centre takes both with the opposite sign.
    view.CenterX = -40;
    view.CenterY = -24;
    view.Width = Device().width();
    view.Height = Device().height();
    QVERIFY(SamePicture(Shown(), ScenePicture(view), QStringLiteral("archimedean-dragged")));
    QVERIFY(Action(QStringLiteral("Zur Mitte"))->isEnabled());
    // Its picture of Länge 360 holds the numbers up to CalcMaxNumber alone.
    const QString refusal = GoTo(QStringLiteral("1.000.000"));
    // Only the beginning is compared, because the number that ends the sentence depends on the
    // length and spacing.
    QVERIFY2(refusal.startsWith(QStringLiteral("Die Spirale reicht nur bis ")), qPrintable(refusal));
    QCOMPARE(GoTo(QStringLiteral("1000")), QString());
    // CentredOn sets a new centre, so the earlier drag leaves no trace in the expected view. The
    // refused 1.000.000 must not have moved the picture either.
    QVERIFY(SamePicture(Shown(), ScenePicture(varnik::CentredOn(view, 1000)), QStringLiteral("archimedean-1000")));
    QTRY_COMPARE(readout->text(), QString::fromStdString(varnik::DescribeNumber(1000)));
}

void ExplorerTest::hexagonalLatticeGoesTo10To18()
{
    Choose({QStringLiteral("Spirale"), QStringLiteral("sechseckig")});
    QCOMPARE(GoTo(QStringLiteral("1.000.000.000.000.000.000")), QString());
    varnik::View view;
    view.layout = varnik::LayoutId::Hexagonal;
    // Going to a number this far out leaves the bounded picture, so the expected view has no
    // length.
    view.Laenge.reset();
    view.Width = Device().width();
    view.Height = Device().height();
    view = varnik::CentredOn(view, varnik::MaxViewNumber);
    QVERIFY(SamePicture(Shown(), ScenePicture(view), QStringLiteral("hexagonal-1e18")));
    QTRY_COMPARE(readout->text(), QStringLiteral("1.000.000.000.000.000.000 = 2¹⁸ · 5¹⁸"));
}

// The set is passed as an int, a type Qt Test columns know without registration, and cast back in
// the test. The menu texts are separate columns because the window is operated through them.
void ExplorerTest::everyNumberSetGoesWhereItsLayoutGoes_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<int>("set");
    QTest::newRow("TwinsOnTheHexagonalLattice") << QStringLiteral("sechseckig") << QStringLiteral("Primzahlzwillinge")
                                               << int(varnik::NumberSetId::Twins);
    QTest::newRow("OmegaOnTheSquareSpiral") << QStringLiteral("quadratisch")
                                           << QStringLiteral("nach Anzahl der Primfaktoren")
                                           << int(varnik::NumberSetId::Omega);
}

// Far out, after a drag: the picture is the core's scene of the same view.
void ExplorerTest::everyNumberSetGoesWhereItsLayoutGoes()
{
    QFETCH(QString, layout);
    QFETCH(QString, numbers);
    QFETCH(int, set);
    // Both choices are made before the jump, so the far number is reached on the chosen layout
    // with the chosen set.
    Choose({QStringLiteral("Spirale"), layout});
    Choose({QStringLiteral("Zahlen"), numbers});
    QCOMPARE(GoTo(QStringLiteral("999.999.999.999.999.989")), QString());
    Drag(QPoint(200, 200), QPoint(-30, 18));
    varnik::View view;
    view.layout = layout == QStringLiteral("sechseckig") ? varnik::LayoutId::Hexagonal : varnik::LayoutId::Square;
    view.numbers = {static_cast<varnik::NumberSetId>(set)};
    view.Laenge.reset();
    view.Width = Device().width();
    view.Height = Device().height();
    // Moved takes the pointer's way, not the centre's, so the numbers are those of the drag with
    // their signs unchanged.
    view = varnik::Moved(varnik::CentredOn(view, 999'999'999'999'999'989ULL), -30, 18);
    // Only looked for, not required: without a legend findChild returns null and nothing needs
    // hiding. When shown, it would be in the grabbed image, while the core's scene has no such
    // widget.
    if (auto* legend = form->findChild<QLabel*>(QStringLiteral("ColourLegend"))) {
        legend->hide(); // a widget of its own over the picture, which is compared under it
    }
    QVERIFY(SamePicture(Shown(), ScenePicture(view), QStringLiteral("far-") + numbers));
}

void ExplorerTest::anotherLayoutKeepsTheNumberAtTheCentre()
{
    QCOMPARE(GoTo(QStringLiteral("4321")), QString());
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    varnik::View view;
    view.layout = varnik::LayoutId::Archimedean;
    // The length stays at its default of 360: this layout has no lattice and cannot go on without
    // end, yet 4321 still lies within its reach.
    view.Width = Device().width();
    view.Height = Device().height();
    QVERIFY(SamePicture(Shown(), ScenePicture(varnik::CentredOn(view, 4321)), QStringLiteral("archimedean-4321")));
    // Unticked, the square spiral shows it at the centre again, without end.
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QVERIFY(SamePicture(Shown(), ViewPicture(varnik::ViewCentredOn(2, 1, 4321, Device().width(), Device().height())),
        QStringLiteral("square-4321")));
}

// Supplies main() with a QApplication, which widgets need. The moc output included below belongs
// in this source because the class with Q_OBJECT is declared here and not in a header.
QTEST_MAIN(ExplorerTest)
#include "explorer_test.moc"

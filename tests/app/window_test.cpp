// The main window through its controls: clicks, keys, focus, resizes and failures,
// each picture on screen compared with the core's picture for the same values.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "paintbox.h"
#include "fieldsview.h"
#include "updown.h"
#include "uvarnik.h"
#include "windowtesting.h"

// Drives the real main window with simulated clicks, keys and resizes, and checks the field texts,
// the focus, the number of paints and the picture. Qt Test calls init() before and cleanup() after
// every test function and every data row, so each starts on a fresh form with the values 2 and 360
// and the box unticked. The control pointers are shared by the tests and hold only while that form
// lives. Pictures are compared with one that CorePicture builds from the same values, either
// through a grab, which paints again, or by reading the screen, which does not.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    // Qt Test pairs this slot with spinArrows() by the _data suffix and runs that test once per
    // row added here.
    void spinArrows_data();
    void spinArrows();
    void rangeEndsStopWithoutRedraw();
    void heldArrowRepeatsAtConstantStep();
    void arrowKeysStepTheFocusedField();
    void typingAndPastingChangeNothing();
    void tabSkipsTheSpinButtons();
    void spaceTogglesThePicture();
    void resizeRecentresThePicture();
    void changeReachesTheScreenAtOnce();
    void failedChangeKeepsPictureAndReportsOnce();
    void failedRepaintLeavesWhiteAndReportsOnce();

private:
    // The paint box as the screen shows it. grab() runs the paint handler again,
    // so where a test must see what a change itself put on the screen it reads
    // the screen; the offscreen platform returns it whole only at scale 1.
    QImage OnScreen() const;
    QImage Grabbed() const { return PB1->grab().toImage(); }
    QSize DeviceSize() const { return PB1->devicePixelSize(); }
    // The expected picture is built from what the controls hold now, so this proves that picture
    // and values agree, not that the values are right; tests compare the texts separately. Each
    // call also paints PB1 once through the grab, so a paint count has to be read before it or
    // must allow for it.
    bool ShowsCorePicture(const QString& name) const
    {
        return SamePicture(
            Grabbed(), CorePicture(Edit1->text(), Edit2->text(), archimedisch->isChecked(), DeviceSize()), name);
    }

    TForm1* form = nullptr;
    PaintBox* PB1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    UpDown* UpDown1 = nullptr;
    UpDown* UpDown2 = nullptr;
    QCheckBox* archimedisch = nullptr;
};

void WindowTest::init()
{
    // The failure test expects this same string as the caption of the message box.
    QApplication::setApplicationName(QStringLiteral("Varnik-Spirale"));
    form = new TForm1;
    PB1 = form->findChild<PaintBox*>(QStringLiteral("PB1"));
    Edit1 = form->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    Edit2 = form->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    UpDown1 = form->findChild<UpDown*>(QStringLiteral("UpDown1"));
    UpDown2 = form->findChild<UpDown*>(QStringLiteral("UpDown2"));
    archimedisch = form->findChild<QCheckBox*>(QStringLiteral("archimedisch"));
    // findChild gives null when no child has that name and type, so a renamed control stops here
    // instead of crashing a later test.
    QVERIFY(PB1 && Edit1 && Edit2 && UpDown1 && UpDown2 && archimedisch);
    form->show();
    // Key and focus checks depend on the form being the active window, because
    // QApplication::focusWidget() is null while no window of the program has the focus.
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void WindowTest::cleanup()
{
    // The controls are children of the form and go with it, so PB1, Edit1 and the others dangle
    // until the next init() looks them up again.
    delete form;
    form = nullptr;
}

QImage WindowTest::OnScreen() const
{
    // The grab offsets count from the corner of the form's window, so the paint box's origin is
    // first mapped into form coordinates.
    const QPoint topLeft = PB1->mapTo(form, QPoint(0, 0));
    return form->screen()->grabWindow(form->winId(), topLeft.x(), topLeft.y(), PB1->width(), PB1->height()).toImage();
}

void WindowTest::startState()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Varnik-Spirale, Archimedische Primzahlspirale"));
    QCOMPARE(form->size(), QSize(684, 684));
    QCOMPARE(PB1->geometry(), QRect(0, 0, 684, 643));
    // The panel takes the lowest 41 rows and the paint box the rest: 643 + 41 = 684.
    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("Panel1"))->geometry(), QRect(0, 643, 684, 41));
    QCOMPARE(Edit1->text(), QStringLiteral("2"));
    QCOMPARE(Edit2->text(), QStringLiteral("360"));
    QVERIFY(Edit1->isReadOnly() && Edit2->isReadOnly());
    QVERIFY(!archimedisch->isChecked());
    QCOMPARE(QApplication::focusWidget(), Edit1);
    // The initial focus also selects the whole text, as entering the field by Tab does.
    QCOMPARE(Edit1->selectedText(), QStringLiteral("2"));

    const QRect screen = form->screen()->geometry();
    const QRect frame = form->frameGeometry();
    // Centred with integer division and held at 0, so a frame larger than the screen starts at the
    // edge instead of at a negative position.
    QCOMPARE(frame.left(), std::max(0, (screen.width() - frame.width()) / 2));
    QCOMPARE(frame.top(), std::max(0, (screen.height() - frame.height()) / 2));

    QVERIFY(ShowsCorePicture(QStringLiteral("start")));
}

void WindowTest::spinArrows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("spacing");
    QTest::addColumn<QString>("length");

    QTest::newRow("SpacingUp") << "UpDown1" << true << 1 << "3"
                               << "360";
    QTest::newRow("SpacingUpThrice") << "UpDown1" << true << 3 << "5"
                                     << "360";
    QTest::newRow("LengthUp") << "UpDown2" << true << 1 << "2"
                              << "370";
    QTest::newRow("LengthDown") << "UpDown2" << false << 2 << "2"
                                << "340";
    // 360 + 64 * 10 = 1000; the expected text has four plain digits, so a thousands separator
    // would fail this row.
    QTest::newRow("LengthPastThousand") << "UpDown2" << true << 64 << "2"
                                        << "1000";
}

void WindowTest::spinArrows()
{
    QFETCH(QString, control);
    QFETCH(bool, up);
    QFETCH(int, clicks);
    QFETCH(QString, spacing);
    QFETCH(QString, length);

    auto* spin = form->findChild<UpDown*>(control);
    for (int i = 0; i < clicks; ++i) {
        QTest::mouseClick(up ? spin->upButton() : spin->downButton(), Qt::LeftButton);
    }
    QCOMPARE(Edit1->text(), spacing);
    QCOMPARE(Edit2->text(), length);
    // The data tag goes into the name so that each row's picture has its own.
    QVERIFY(ShowsCorePicture(QStringLiteral("spin-") + QTest::currentDataTag()));
}

void WindowTest::rangeEndsStopWithoutRedraw()
{
    // Spacing goes up by 1 per click: 2 + 18 = 20, exactly the upper end.
    for (int i = 0; i < 18; ++i) {
        QTest::mouseClick(UpDown1->upButton(), Qt::LeftButton);
    }
    QCOMPARE(Edit1->text(), QStringLiteral("20"));
    QTest::mouseClick(UpDown2->downButton(), Qt::LeftButton);
    // With the click before the loop this makes 27, one more than the 26 that lead from 360 to
    // 100, so the last one already meets the lower end.
    for (int i = 0; i < 26; ++i) {
        QTest::mouseClick(UpDown2->downButton(), Qt::LeftButton);
    }
    QCOMPARE(Edit2->text(), QStringLiteral("100"));

    // The counter and spies start only once both fields stand at their ends, so they see just the
    // two clicks that must have no effect.
    const PaintCounter paints(PB1);
    QSignalSpy changes1(Edit1, &QLineEdit::textChanged);
    QSignalSpy changes2(Edit2, &QLineEdit::textChanged);
    QTest::mouseClick(UpDown1->upButton(), Qt::LeftButton);
    QTest::mouseClick(UpDown2->downButton(), Qt::LeftButton);
    QCOMPARE(Edit1->text(), QStringLiteral("20"));
    QCOMPARE(Edit2->text(), QStringLiteral("100"));
    QCOMPARE(changes1.count() + changes2.count(), 0);
    QCOMPARE(paints.count, 0);

    for (int i = 0; i < 18; ++i) {
        QTest::mouseClick(UpDown1->downButton(), Qt::LeftButton);
    }
    QCOMPARE(Edit1->text(), QStringLiteral("2"));
    QTest::mouseClick(UpDown1->downButton(), Qt::LeftButton);
    QCOMPARE(Edit1->text(), QStringLiteral("2"));
    // From 100, 240 clicks reach 2500; the other five must leave the value there.
    for (int i = 0; i < 245; ++i) {
        QTest::mouseClick(UpDown2->upButton(), Qt::LeftButton);
    }
    QCOMPARE(Edit2->text(), QStringLiteral("2500"));
    QVERIFY(ShowsCorePicture(QStringLiteral("largest")));
}

void WindowTest::heldArrowRepeatsAtConstantStep()
{
    QSignalSpy changes(Edit2, &QLineEdit::textChanged);
    const PaintCounter paints(PB1);
    QTest::mousePress(UpDown2->upButton(), Qt::LeftButton);
    QTest::qWait(1200);
    QTest::mouseRelease(UpDown2->upButton(), Qt::LeftButton);
    // Only a minimum is asked for, since the number of repeats within 1200 ms varies with the
    // machine's load.
    QVERIFY2(changes.count() >= 5, qPrintable(QString::number(changes.count())));
    for (int i = 0; i < changes.count(); ++i) {
        // Signal i must carry the start value plus i + 1 steps: i = 0 gives 370, i = 4 gives 410.
        // A skipped value or a step that grows while the button is held breaks the series.
        QCOMPARE(changes.at(i).at(0).toString(), QString::number(370 + 10 * i));
    }
    // Has to come before ShowsCorePicture, whose grab would add a paint to the count.
    QCOMPARE(paints.count, changes.count()); // one redraw per step
    QVERIFY(ShowsCorePicture(QStringLiteral("held")));
}

void WindowTest::arrowKeysStepTheFocusedField()
{
    Edit2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Edit2, Qt::Key_Up);
    QCOMPARE(Edit2->text(), QStringLiteral("370"));
    QVERIFY(ShowsCorePicture(QStringLiteral("key-up")));
    QTest::keyClick(Edit2, Qt::Key_Down);
    QTest::keyClick(Edit2, Qt::Key_Down);
    QCOMPARE(Edit2->text(), QStringLiteral("350"));
    QCOMPARE(Edit1->text(), QStringLiteral("2"));
    Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Edit1, Qt::Key_Down); // already at the minimum
    QCOMPARE(Edit1->text(), QStringLiteral("2"));
    QTest::keyClick(Edit1, Qt::Key_Up);
    QCOMPARE(Edit1->text(), QStringLiteral("3"));
    QVERIFY(ShowsCorePicture(QStringLiteral("key-spacing")));
}

void WindowTest::typingAndPastingChangeNothing()
{
    const PaintCounter paints(PB1);
    QApplication::clipboard()->setText(QStringLiteral("99"));
    for (QLineEdit* field : {Edit1, Edit2}) {
        const QString before = field->text();
        // Focus by Tab selects the whole text, so any key that got through would replace or delete
        // the entire value and show up in the comparison below.
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, QStringLiteral("57"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        // On platforms with a mouse selection, a middle click pastes it, which is another way in
        // besides the keyboard.
        QTest::mouseClick(field, Qt::MiddleButton);
        QCOMPARE(field->text(), before);
    }
    QCOMPARE(paints.count, 0);
}

void WindowTest::tabSkipsTheSpinButtons()
{
    QCOMPARE(QApplication::focusWidget(), Edit1);
    // Three Tabs close the circle Edit1, Edit2, archimedisch, Edit1; a spin button that accepted
    // Tab focus would turn up in between.
    QTest::keyClick(form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Edit2);
    QCOMPARE(Edit2->selectedText(), QStringLiteral("360"));
    QTest::keyClick(form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), archimedisch);
    QTest::keyClick(form, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Edit1);
    QCOMPARE(Edit1->selectedText(), QStringLiteral("2"));
    QTest::keyClick(form, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), archimedisch);

    // A click puts the cursor where it lands; the window's activation selects again.
    QTest::mouseClick(Edit2, Qt::LeftButton, {}, QPoint(2, Edit2->height() / 2));
    QCOMPARE(QApplication::focusWidget(), Edit2);
    QVERIFY(!Edit2->hasSelectedText());
    // A second window has to take the activation away first, since activating a form that is
    // already active would change nothing.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(QApplication::focusWidget(), Edit2);
    QCOMPARE(Edit2->selectedText(), QStringLiteral("360"));
}

void WindowTest::spaceTogglesThePicture()
{
    // Taken before the counter exists, so this grab is not counted; it is the reference for the
    // picture after two toggles.
    const QImage square = Grabbed();
    archimedisch->setFocus(Qt::TabFocusReason);
    const PaintCounter paints(PB1);
    QTest::keyClick(archimedisch, Qt::Key_Space);
    QVERIFY(archimedisch->isChecked());
    QCOMPARE(paints.count, 1); // one redraw for the click
    QVERIFY(ShowsCorePicture(QStringLiteral("archimedean")));
    QTest::keyClick(archimedisch, Qt::Key_Space);
    QVERIFY(!archimedisch->isChecked());
    // One paint for the first toggle, one for the grab in ShowsCorePicture and one for the second
    // toggle make 3.
    QCOMPARE(paints.count, 3); // the grab above painted once more
    QVERIFY(SamePicture(Grabbed(), square.convertToFormat(QImage::Format_RGB32), QStringLiteral("square-again")));
}

void WindowTest::resizeRecentresThePicture()
{
    form->resize(901, 777);
    // The panel keeps its 41 rows, so 777 - 41 = 736 remain. The layout may follow the resize
    // later, hence the comparison that retries while events run.
    QTRY_COMPARE(PB1->size(), QSize(901, 736));
    QVERIFY(ShowsCorePicture(QStringLiteral("resized")));
    // The toggle after the resize checks that a redraw caused by a control uses the new size too.
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QVERIFY(ShowsCorePicture(QStringLiteral("resized-archimedean")));
}

void WindowTest::changeReachesTheScreenAtOnce()
{
    if (PB1->devicePixelRatioF() != 1) {
        QSKIP("the offscreen platform returns the whole screen only at scale 1");
    }
    QTest::mouseClick(UpDown1->upButton(), Qt::LeftButton); // no event loop runs before the screen is read
    // The expected values are written out, so the check also fails if the click did not change the
    // spacing to 3.
    QVERIFY(SamePicture(OnScreen(), CorePicture(QStringLiteral("3"), QStringLiteral("360"), false, DeviceSize()),
        QStringLiteral("at-once")));
}

// A text that is not an integer cannot come from the controls; setting it from
// here makes the redraw fail the way any failure would.
void WindowTest::failedChangeKeepsPictureAndReportsOnce()
{
    const MessageBoxCatcher boxes;
    // Must be grabbed while the text is still valid, because a grab runs the paint handler with
    // the current values.
    const QImage before = Grabbed();
    Edit1->setText(QStringLiteral("x"));
    if (PB1->devicePixelRatioF() == 1) {
        // Read from the screen, since a grab would paint again with the bad text and not show what
        // the failed change left behind.
        QVERIFY(SamePicture(OnScreen(), before.convertToFormat(QImage::Format_RGB32), QStringLiteral("kept")));
    }
    // The box is awaited with the event loop running, so it need not have appeared by the time
    // setText returns.
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].caption, QStringLiteral("Varnik-Spirale"));
    QCOMPARE(boxes.seen[0].text, QStringLiteral("'x' is not a valid integer value."));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);

    Edit1->setText(QStringLiteral("4")); // the program goes on
    QVERIFY(ShowsCorePicture(QStringLiteral("after-error")));
    // Gives a late second box time to appear before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(boxes.seen.size(), 1);
}

void WindowTest::failedRepaintLeavesWhiteAndReportsOnce()
{
    const MessageBoxCatcher boxes;
    {
        // With its signals blocked, Edit2 does not announce the new text, so the bad value is
        // first met by the repaint below. The block ends with the braces.
        const QSignalBlocker quiet(Edit2);
        Edit2->setText(QStringLiteral("drei"));
    }
    // repaint() paints before it returns, whereas update() would merge two requests into one
    // paint; both failures thus happen before the event loop can show a box.
    PB1->repaint();
    PB1->repaint(); // fails again while the first report waits: no second box
    if (PB1->devicePixelRatioF() == 1) {
        // A new QImage has undefined pixels and is therefore filled first. At scale 1 the widget
        // size equals the size in device pixels.
        QImage white(PB1->size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(SamePicture(OnScreen(), white, QStringLiteral("failed-repaint")));
    }
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, QStringLiteral("'drei' is not a valid integer value."));
    QTest::qWait(200); // closing the box repaints nothing, so no new failure follows
    QCOMPARE(boxes.seen.size(), 1);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowTest)
#include "window_test.moc"

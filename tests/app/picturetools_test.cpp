// The window's tools beyond its controls: the number under the pointer, saving
// the picture (Ctrl+S and the dialog), copying it from the context menu, and
// marking a line or a polynomial, the richest lines, and the about box.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>

#include "linerankdialog.h"
#include "lineranking.h"
#include "numberreadout.h"
#include "numbertext.h"
#include "paintbox.h"
#include "polynomialdialog.h"
#include "uvarnik.h"
#include "windowtesting.h"

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PictureToolsTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readoutNamesTheNumberUnderThePointer_data();
    void readoutNamesTheNumberUnderThePointer();
    void readoutFollowsANewSpacingAndLeavesThePictureAlone();
    void ctrlSSavesTheShownPicture();
    void failedSaveReportsAndKeepsTheFile();
    void savedFileTypeFollowsTheName_data();
    void savedFileTypeFollowsTheName();
    void contextMenuCopiesThePicture();
    void contextMenuMarksALine_data();
    void contextMenuMarksALine();
    void ctrlMMarksAPolynomialAndKeepsABadText();
    void markingStaysThroughChangesUntilEsc();
    void readoutOfAMarkedNumberAddsTheFormula();
    void readoutOfAMarkedLineExpectsItsHalvesPrimes();
    void savedPictureHasTheMarking();
    void richestLinesRankAndMarkTheirPick();
    void aboutBoxFromF1AndTheMenu();

private:
    // Moves the pointer onto the paint box at point. QTest's own move lands a
    // logical pixel off at scale 2, so the exact position follows as an event.
    void PointAt(QPointF point) const
    {
        QTest::mouseMove(PB1, point.toPoint());
        QMouseEvent move(QEvent::MouseMove, point, PB1->mapToGlobal(point), Qt::NoButton, {}, {});
        QApplication::sendEvent(PB1, &move);
    }
    // The logical point of the paint box over the device pixel of number's place.
    QPointF PointOf(std::int64_t number) const;
    // Moves the pointer off the picture, onto the strip below it.
    void PointAway() const
    {
        QTest::mouseMove(form, QPoint(20, PB1->height() + 20));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(PB1, &leave);
    }
    varnik::View Shown() const
    {
        const QSize size = PB1->devicePixelSize();
        return varnik::test::FieldsView(Edit1->text().toStdString(), Edit2->text().toStdString(),
            archimedisch->isChecked(), size.width(), size.height());
    }
    // The last number the shown picture places.
    std::int64_t ShownLastNumber() const
    {
        varnik::NumberAngles none;
        return varnik::PathOf(Shown(), none)->LastNumber();
    }
    QImage ShownCorePicture(const varnik::Marking* marking = nullptr) const
    {
        return CorePicture(Edit1->text(), Edit2->text(), archimedisch->isChecked(), PB1->devicePixelSize(), marking);
    }
    // Opens the picture's context menu at point and triggers the entry path names,
    // a submenu's title then its entry; returns the menu's entries.
    QStringList ChooseFromMenu(QPointF point, const QStringList& path) const;
    // Types text into the polynomial dialog that Ctrl+M opens and presses Enter;
    // returns the message under the field, the dialog left open when it shows one.
    QString AnswerPolynomialDialog(const QString& text) const;
};

void PictureToolsTest::init() { OpenWindow(); }

void PictureToolsTest::cleanup() { CloseWindow(); }

QPointF PictureToolsTest::PointOf(std::int64_t number) const
{
    const std::optional<varnik::Place> place = varnik::Scene(Shown()).PlaceOf(static_cast<std::uint64_t>(number));
    const qreal ratio = PB1->devicePixelRatioF();
    return place ? QPointF((place->x + 0.5) / ratio, (place->y + 0.5) / ratio) : QPointF();
}

void PictureToolsTest::readoutNamesTheNumberUnderThePointer_data()
{
    QTest::addColumn<bool>("archimedean");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("SquareCentre") << false << 1 << QStringLiteral("1 – weder prim noch zusammengesetzt");
    QTest::newRow("SquarePrime") << false << 41 << QStringLiteral("41 – Primzahl");
    QTest::newRow("SquareComposite") << false << 1000 << QStringLiteral("1.000 = 2³ · 5³");
    QTest::newRow("ArchimedeanPrime") << true << 2 << QStringLiteral("2 – Primzahl");
    QTest::newRow("ArchimedeanShared") << true << 4 << QStringLiteral("4 = 2²\nkleinste von 2 Zahlen an dieser Stelle");
    QTest::newRow("ArchimedeanComposite") << true << 4242 << QStringLiteral("4.242 = 2 · 3 · 7 · 101");
}

void PictureToolsTest::readoutNamesTheNumberUnderThePointer()
{
    QFETCH(bool, archimedean);
    QFETCH(int, number);
    QFETCH(QString, text);
    if (archimedean) {
        QTest::mouseClick(archimedisch, Qt::LeftButton);
    }
    if (number == 4 && PB1->devicePixelRatioF() != 1) {
        QSKIP("at scale 2 the picture is drawn at twice the size, where 4 and 5 lie apart");
    }
    PointAt(PointOf(number));
    QTRY_VERIFY(readout->isVisible());
    QCOMPARE(readout->text(), text);
    QCOMPARE(readout->shownNumber()->Number, number);
    // Beside the pointer, not over it.
    const QPoint pointer = PB1->mapToGlobal(PointOf(number)).toPoint();
    QVERIFY(!readout->geometry().contains(pointer));
    QVERIFY((readout->geometry().center() - pointer).manhattanLength() < 300);

    PointAway();
    QTRY_VERIFY(!readout->isVisible());
}

void PictureToolsTest::readoutFollowsANewSpacingAndLeavesThePictureAlone()
{
    const QPointF resting = PointOf(41);
    PointAt(resting);
    QTRY_COMPARE(readout->text(), QStringLiteral("41 – Primzahl"));
    QVERIFY(SamePicture(PB1->grab().toImage(), ShownCorePicture(), QStringLiteral("with-readout")));

    // The arrow key changes the spacing without moving the pointer.
    Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Edit1, Qt::Key_Up);
    QCOMPARE(Edit1->text(), QStringLiteral("3"));
    const qreal ratio = PB1->devicePixelRatioF();
    const std::optional<varnik::NumberAtPixel> now = varnik::Scene(Shown()).NumberAt(
        static_cast<int>(resting.x() * ratio), static_cast<int>(resting.y() * ratio));
    QVERIFY(now.has_value());
    QVERIFY(now->Number != 41);
    QTRY_COMPARE(readout->shownNumber()->Number, now->Number);
    QCOMPARE(readout->text(), QString::fromStdString(varnik::DescribeNumber(now->Number)));
    QVERIFY(SamePicture(PB1->grab().toImage(), ShownCorePicture(), QStringLiteral("readout-after-change")));
}

void PictureToolsTest::ctrlSSavesTheShownPicture()
{
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gespeichert.png"));
    QString caption;
    AnswerSaveDialog(path, &caption);
    QTest::keyClick(Edit2, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(caption, QStringLiteral("Bild speichern unter"));
    QImage saved(path);
    QVERIFY(!saved.isNull());
    QCOMPARE(saved.size(), PB1->devicePixelSize());
    QVERIFY(SamePicture(saved, ShownCorePicture(), QStringLiteral("saved")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("gespeichert.png")});
}

// Files may grow to no more than 1000 bytes while the save runs: the PNG does not
// fit, as on a full disk, whoever runs the test.
void PictureToolsTest::failedSaveReportsAndKeepsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alt.png"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("ein altes Bild");
    }
    const MessageBoxCatcher boxes;
    QString caption;
    AnswerSaveDialog(path, &caption);
    const sighandler_t previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{1000, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    QTest::keyClick(Edit1, Qt::Key_S, Qt::ControlModifier);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text,
        QStringLiteral("Das Bild konnte nicht in %1 gespeichert werden: File too large.").arg(path));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(ReadAll(path), QByteArray("ein altes Bild"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alt.png")});
}

void PictureToolsTest::savedFileTypeFollowsTheName_data()
{
    QTest::addColumn<QString>("typed");     // into the dialog's name field
    QTest::addColumn<int>("filter");        // the type chosen in the dialog: 0 PNG, 1 SVG, 2 JPEG
    QTest::addColumn<QString>("saved");     // the file that must exist afterwards, none when refused
    QTest::addColumn<QByteArray>("format"); // as QImageReader names it; "svg" for the document
    QTest::newRow("Svg") << "bild.svg" << 0 << "bild.svg" << QByteArray("svg");
    QTest::newRow("SvgInCapitals") << "BILD.SVG" << 0 << "BILD.SVG" << QByteArray("svg");
    QTest::newRow("Jpg") << "bild.jpg" << 0 << "bild.jpg" << QByteArray("jpeg");
    QTest::newRow("Jpeg") << "bild.jpeg" << 0 << "bild.jpeg" << QByteArray("jpeg");
    QTest::newRow("NoEndingTakesTheChosenType") << "bild" << 1 << "bild.svg" << QByteArray("svg");
    QTest::newRow("NoEndingJpegChosen") << "bild" << 2 << "bild.jpg" << QByteArray("jpeg");
    QTest::newRow("UnknownEndingRefused") << "bild.gif" << 0 << QString() << QByteArray();
}

// Never PNG bytes under another name: .svg is the renderer's SVG of the shown
// picture, .jpg and .jpeg a JPEG of its size, another ending a refusal.
void PictureToolsTest::savedFileTypeFollowsTheName()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QFETCH(QByteArray, format);
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QTemporaryDir dir;
    const MessageBoxCatcher boxes;
    const QString path = dir.filePath(typed);
    WhenOpen<QFileDialog>([path, filter](QFileDialog* dialog) {
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(types != nullptr && name != nullptr);
        QCOMPARE(types->count(), 3);
        for (int i = 0; i < filter; ++i) {
            QTest::keyClick(types, Qt::Key_Down); // as a user picks the type
        }
        name->setText(path);
        if (QCompleter* completer = name->completer(); completer != nullptr) {
            completer->popup()->hide();
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
    QTest::keyClick(Edit2, Qt::Key_S, Qt::ControlModifier);

    if (saved.isEmpty()) {
        QTRY_COMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen[0].text.contains(QStringLiteral("„.gif“")), qPrintable(boxes.seen[0].text));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
        return;
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{saved});
    const QByteArray bytes = ReadAll(dir.filePath(saved));
    const QSize size = PB1->devicePixelSize();
    if (format == "svg") {
        const std::string expected = varnik::test::SvgOf(varnik::test::FieldsView(
            Edit1->text().toStdString(), Edit2->text().toStdString(), true, size.width(), size.height()));
        QVERIFY(bytes == QByteArray::fromStdString(expected));
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        QCOMPARE(image.size(), size);
        // Lossy, but the shown picture: on average within a few grey levels of the core's.
        const QImage core = ShownCorePicture();
        qint64 difference = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                difference += std::abs(qGray(image.pixel(x, y)) - qGray(core.pixel(x, y)));
            }
        }
        QVERIFY2(difference < qint64{8} * size.width() * size.height(), qPrintable(QString::number(difference)));
    }
    QCOMPARE(boxes.seen.size(), 0);
}

void PictureToolsTest::contextMenuCopiesThePicture()
{
    QApplication::clipboard()->clear();
    QStringList entries;
    WhenOpen<QMenu>([&entries](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            entries << action->text();
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Bild kopieren")) {
                action->trigger();
            }
        }
        menu->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(100, 100), PB1->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(PB1, &request); // what a right click asks for
    QTRY_VERIFY(!entries.isEmpty());
    QCOMPARE(
        entries.mid(0, 2), (QStringList{QStringLiteral("Bild speichern unter…"), QStringLiteral("Bild kopieren")}));
    QTRY_VERIFY(!QApplication::clipboard()->image().isNull());
    QVERIFY(SamePicture(QApplication::clipboard()->image(), ShownCorePicture(), QStringLiteral("copied")));
}

QStringList PictureToolsTest::ChooseFromMenu(QPointF point, const QStringList& path) const
{
    QStringList entries;
    WhenOpen<QMenu>([&entries, path](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            entries << action->text();
        }
        WalkMenu(menu, path);
        menu->close();
    });
    const QPoint at = point.toPoint();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, PB1->mapToGlobal(at));
    QApplication::sendEvent(PB1, &request);
    return entries;
}

QString PictureToolsTest::AnswerPolynomialDialog(const QString& text) const
{
    QString message;
    WhenOpen<PolynomialDialog>([&message, text](PolynomialDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Polynom markieren"));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("PolynomialField"));
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        auto* shown = dialog->findChild<QLabel*>(QStringLiteral("PolynomialMessage"));
        if (dialog->isVisible()) {
            message = shown->isVisible() ? shown->text() : QStringLiteral("(open without a message)");
            QTest::keyClick(field, Qt::Key_Escape);
        }
    });
    form->activateWindow(); // a dialog closed just before may have left no window active
    if (!QTest::qWaitForWindowActive(form)) {
        return QStringLiteral("(the window did not become active)");
    }
    QTest::keyClick(Edit1, Qt::Key_M, Qt::ControlModifier);
    return message;
}

void PictureToolsTest::contextMenuMarksALine_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("value");
    QTest::newRow("Horizontal") << QStringLiteral("waagerecht") << int(varnik::LineDirection::Horizontal);
    QTest::newRow("Vertical") << QStringLiteral("senkrecht") << int(varnik::LineDirection::Vertical);
    QTest::newRow("Rising") << QStringLiteral("steigend ↗") << int(varnik::LineDirection::Rising);
    QTest::newRow("Falling") << QStringLiteral("fallend ↘") << int(varnik::LineDirection::Falling);
}

void PictureToolsTest::contextMenuMarksALine()
{
    QFETCH(QString, direction);
    QFETCH(int, value);
    const QStringList entries = ChooseFromMenu(PointOf(41), {QStringLiteral("Linie durch 41 markieren"), direction});
    QVERIFY2(entries.contains(QStringLiteral("Linie durch 41 markieren")), qPrintable(entries.join(QLatin1Char('|'))));
    QVERIFY(entries.contains(QStringLiteral("Polynom markieren…")));
    QVERIFY(entries.contains(QStringLiteral("Markierung aufheben")));
    const varnik::Marking line = varnik::Marking::Line(41, static_cast<varnik::LineDirection>(value));
    QVERIFY(SamePicture(PB1->grab().toImage(), ShownCorePicture(&line), QStringLiteral("line-") + direction));

    // On the Archimedean spiral the menu offers no grid line.
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    const QStringList archimedean = ChooseFromMenu(PointOf(41), {});
    QVERIFY(!archimedean.contains(QStringLiteral("Linie durch 41 markieren")));
}

void PictureToolsTest::ctrlMMarksAPolynomialAndKeepsABadText()
{
    const PaintCounter paints(PB1);
    QCOMPARE(AnswerPolynomialDialog(QStringLiteral("k^3 + 1")),
        QStringLiteral("Nur Quadrate sind erlaubt: der Exponent muss 2 sein (Zeichen 3)."));
    QCOMPARE(paints.count, 0); // refused: nothing marked, nothing redrawn
    QCOMPARE(AnswerPolynomialDialog(QStringLiteral("k² + k + 41")), QString());
    const varnik::Marking euler = varnik::Marking::Polynomial({1, 1, 41});
    QVERIFY(SamePicture(PB1->grab().toImage(), ShownCorePicture(&euler), QStringLiteral("euler")));
}

void PictureToolsTest::markingStaysThroughChangesUntilEsc()
{
    const varnik::Marking line = varnik::Marking::Line(41, varnik::LineDirection::Rising);
    ChooseFromMenu(PointOf(41), {QStringLiteral("Linie durch 41 markieren"), QStringLiteral("steigend ↗")});
    QTest::mouseClick(archimedisch, Qt::LeftButton); // the same numbers, now on the Archimedean spiral
    QVERIFY(SamePicture(PB1->grab().toImage(), ShownCorePicture(&line), QStringLiteral("line-archimedean")));
    Edit2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Edit2, Qt::Key_Up);
    QVERIFY(SamePicture(PB1->grab().toImage(), ShownCorePicture(&line), QStringLiteral("line-longer")));

    QTest::keyClick(Edit2, Qt::Key_Escape);
    QVERIFY(SamePicture(PB1->grab().toImage(), ShownCorePicture(), QStringLiteral("cleared")));
    const PaintCounter paints(PB1);
    QTest::keyClick(Edit2, Qt::Key_Escape); // nothing marked: Esc does nothing
    QCOMPARE(paints.count, 0);
}

void PictureToolsTest::readoutOfAMarkedNumberAddsTheFormula()
{
    AnswerPolynomialDialog(QStringLiteral("k^2+k+41"));
    PointAt(PointOf(43));
    QTRY_VERIFY(readout->isVisible());
    // k^2 + k + 41 gives 41, 43, 47, 53, ..., 1601 (k = 0 to 39) prime, 1681 = 41^2, ...: in the
    // start picture (the numbers up to 32761) the values up to k = 180.
    // The expected count is C / ln n summed over the values, with C = 6.6395463549, twice
    // the constant 3.3197731774714 that OEIS A221712 gives in the normalisation of
    // Conjecture F (which leaves out the factor 2 of the prime 2, where no value is even);
    // each value counts at most 1, the most a probability can be (the values below
    // e^C = 765, k = 0 to 26, count 1 each).
    int count = 0;
    int primes = 0;
    double expected = 0;
    for (std::int64_t k = 0; k * k + k + 41 <= ShownLastNumber(); ++k) {
        const std::int64_t n = k * k + k + 41;
        bool prime = true;
        for (std::int64_t d = 2; d * d <= n; ++d) {
            prime = prime && n % d != 0;
        }
        ++count;
        primes += prime;
        expected += std::min(2 * 3.3197731774714 / std::log(static_cast<double>(n)), 1.0);
    }
    // The expected line is worked out on a thread of its own and follows.
    QTRY_COMPARE(readout->text(),
        QStringLiteral("43 – Primzahl\nk² + k + 41 mit k = 1\n%1 von %2 markierten Zahlen im Bild sind prim\n"
                       "erwartet %3 (Hardy–Littlewood, C = 6,64)")
            .arg(primes)
            .arg(count)
            .arg(QString::number(expected, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))));
}

// The falling line through 1 holds 1, 5, 17, 37, ... (4k^2 + 1) down to the right and the
// odd squares 9, 25, 49, ... up to the left: the squares expect no prime (C = 0), the
// others twice the constant of k^2 + 1, 1.3728134628 (twice OEIS A331941), as none is even.
void PictureToolsTest::readoutOfAMarkedLineExpectsItsHalvesPrimes()
{
    ChooseFromMenu(PointOf(1), {QStringLiteral("Linie durch 1 markieren"), QStringLiteral("fallend ↘")});
    PointAt(PointOf(17));
    QTRY_VERIFY(readout->isVisible());
    double expected = 0;
    for (std::int64_t k = 1; 4 * k * k + 1 <= ShownLastNumber(); ++k) {
        // At most 1 a value: 5 (k = 1) would count 2.75 / ln 5 = 1.71.
        expected += std::min(2 * 1.3728134628 / std::log(static_cast<double>(4 * k * k + 1)), 1.0);
    }
    QTRY_COMPARE(readout->text().split(QLatin1Char('\n')).constLast(),
        QStringLiteral("erwartet %1 (Hardy–Littlewood, C = 2,75 und 0: zerfällt in (2k + 1) · (2k + 1))")
            .arg(QString::number(expected, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','))));
}

void PictureToolsTest::savedPictureHasTheMarking()
{
    ChooseFromMenu(PointOf(41), {QStringLiteral("Linie durch 41 markieren"), QStringLiteral("waagerecht")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("markiert.png"));
    QString caption;
    AnswerSaveDialog(path, &caption);
    QTest::keyClick(Edit1, Qt::Key_S, Qt::ControlModifier);
    const varnik::Marking line = varnik::Marking::Line(41, varnik::LineDirection::Horizontal);
    QVERIFY(SamePicture(QImage(path), ShownCorePicture(&line), QStringLiteral("saved-marked")));
}

// "Reichste Linien…" lists the picture's half-lines as the core ranks them, sorts
// them by each key, and a click on a row marks its line in the window.
void PictureToolsTest::richestLinesRankAndMarkTheirPick()
{
    const QStringList entries = ChooseFromMenu(PointOf(41), {QStringLiteral("Reichste Linien…")});
    QVERIFY2(entries.contains(QStringLiteral("Reichste Linien…")), qPrintable(entries.join(QLatin1Char('|'))));
    LineRankDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = form->findChild<LineRankDialog*>()) != nullptr);
    QTRY_VERIFY(dialog->ready());

    varnik::View view;
    view.Abstand = Edit1->text().toInt();
    view.Laenge = Edit2->text().toInt();
    view.Width = PB1->devicePixelSize().width();
    view.Height = PB1->devicePixelSize().height();
    const std::vector<varnik::RankedLine> ranked = varnik::RankLines(view, varnik::LineSort::Primes);
    std::vector<varnik::RankedLine> shown = dialog->shownLines();
    QCOMPARE(shown.size(), ranked.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        QVERIFY(shown[i].polynomial == ranked[i].polynomial && shown[i].marking == ranked[i].marking);
    }
    dialog->sortBy(varnik::LineSort::Ratio);
    shown = dialog->shownLines();
    const auto ratio = [](const varnik::RankedLine& l) {
        return l.values >= varnik::MinValuesForRatio ? varnik::ObservedRatio(l) : varnik::ObservedRatio(l) - 1e9;
    };
    QVERIFY(
        std::is_sorted(shown.begin(), shown.end(), [&](const auto& x, const auto& y) { return ratio(x) > ratio(y); }));
    dialog->sortBy(varnik::LineSort::Constant);
    shown = dialog->shownLines();
    QVERIFY(std::is_sorted(
        shown.begin(), shown.end(), [](const auto& x, const auto& y) { return x.constant.C > y.constant.C; }));

    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("LineRankTable"));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
    const varnik::Marking picked = shown.front().marking;
    QVERIFY(SamePicture(PB1->grab().toImage(), ShownCorePicture(&picked), QStringLiteral("richest-line")));

    // The Archimedean spiral has no lines to rank.
    dialog->close();
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QVERIFY(!ChooseFromMenu(PointOf(41), {}).contains(QStringLiteral("Reichste Linien…")));
}

void PictureToolsTest::aboutBoxFromF1AndTheMenu()
{
    QString title;
    QString text;
    const auto answer = [&title, &text](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    };
    WhenOpen<QMessageBox>(answer);
    QTest::keyClick(Edit1, Qt::Key_F1);
    QCOMPARE(title, QStringLiteral("Über Varnik-Spirale"));
    QVERIFY2(text.contains(QStringLiteral("Varnik-Spirale " VARNIK_VERSION)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("MIT-Lizenz")));

    title.clear();
    WhenOpen<QMessageBox>(answer);
    ChooseFromMenu(QPointF(10, 10), {QStringLiteral("Über Varnik-Spirale")});
    QTRY_COMPARE(title, QStringLiteral("Über Varnik-Spirale"));
}

QTEST_MAIN(PictureToolsTest)
#include "picturetools_test.moc"

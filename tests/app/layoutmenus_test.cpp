// The picture's menus "Spirale" and "Zahlen": each choice shows the core's
// picture for it, the check box keeps choosing its two spirals, the random
// numbers ask for their seed, the counts of prime factors show their legend.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <algorithm>

#include "numberdialog.h"
#include "windowtesting.h"

class LayoutMenusTest : public QObject, private WindowUnderTest {
    Q_OBJECT

private slots:
    void init() { OpenWindow(); }
    void cleanup() { CloseWindow(); }

    void untouchedMenusShowTheSpecifiedPicture();
    void layoutMenuDrawsEachLayout_data();
    void layoutMenuDrawsEachLayout();
    void checkBoxChoosesItsTwoSpiralsAgain();
    void numbersMenuDrawsEachSet();
    void hexagonalLatticeOffersItsThreeLines();
    void hexagonalLineReadoutNamesItsOwnPolynomials();
    void lineKeepsItsNumbersOnEveryLayout();
    void readoutNamesTheNumbersPlaceInTheSet();

private:
    // Opens the picture's context menu at the centre, walks path (a submenu's
    // title, then its entry) and triggers the entry; returns the entries of the
    // last menu walked into, with a check mark for the checked one.
    QStringList ChooseFromMenu(const QStringList& path) const
    {
        QStringList entries;
        WhenOpen<QMenu>([&entries, path](QMenu* menu) {
            for (QAction* action : WalkMenu(menu, path)) {
                entries << (action->isChecked() ? QStringLiteral("✓") : QString()) + action->text();
            }
            menu->close();
        });
        const QPoint at(PB1->width() / 2, PB1->height() / 2);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, PB1->mapToGlobal(at));
        QApplication::sendEvent(PB1, &request);
        return entries;
    }
    QImage Core(varnik::Layout layout, const varnik::Numbers& numbers = {}) const
    {
        return CorePicture(Edit1->text(), Edit2->text(), layout, PB1->devicePixelSize(), nullptr, numbers);
    }
    QImage Shown() const { return PB1->grab().toImage(); }
    // The read-out's text for number on the square spiral (or layout), shown at its place.
    QString ReadoutOf(std::int64_t number, varnik::LayoutId layout = varnik::LayoutId::Square) const
    {
        const QSize size = PB1->devicePixelSize();
        const varnik::Scene picture(varnik::test::FieldsView(
            Edit1->text().toStdString(), Edit2->text().toStdString(), layout, size.width(), size.height()));
        const varnik::Place place = *picture.PlaceOf(static_cast<std::uint64_t>(number));
        const qreal ratio = PB1->devicePixelRatioF();
        readout->showFor(QPointF((place.x + 0.5) / ratio, (place.y + 0.5) / ratio));
        return readout->text();
    }
};

void LayoutMenusTest::untouchedMenusShowTheSpecifiedPicture()
{
    const QStringList layouts = ChooseFromMenu({QStringLiteral("Spirale")});
    QCOMPARE(layouts,
        QStringList({QStringLiteral("✓quadratisch"), QStringLiteral("archimedisch"), QStringLiteral("Sacks"),
            QStringLiteral("sechseckig"), QStringLiteral("Vogel")}));
    const QStringList sets = ChooseFromMenu({QStringLiteral("Zahlen")});
    QCOMPARE(sets,
        QStringList({QStringLiteral("✓Primzahlen"), QStringLiteral("Primzahlzwillinge"),
            QStringLiteral("Zufall wie Primzahlen verteilt…"), QStringLiteral("nach Anzahl der Primfaktoren")}));
    QVERIFY(SamePicture(Shown(), CorePicture(Edit1->text(), Edit2->text(), false, PB1->devicePixelSize()),
        QStringLiteral("untouched")));
    QVERIFY(!form->findChild<QLabel*>(QStringLiteral("ColourLegend"))->isVisible());
}

void LayoutMenusTest::layoutMenuDrawsEachLayout_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("checked");
    QTest::newRow("Archimedean") << QStringLiteral("archimedisch") << int(varnik::LayoutId::Archimedean) << true;
    QTest::newRow("Sacks") << QStringLiteral("Sacks") << int(varnik::LayoutId::Sacks) << false;
    QTest::newRow("Hexagonal") << QStringLiteral("sechseckig") << int(varnik::LayoutId::Hexagonal) << false;
    QTest::newRow("Vogel") << QStringLiteral("Vogel") << int(varnik::LayoutId::Vogel) << false;
}

void LayoutMenusTest::layoutMenuDrawsEachLayout()
{
    QFETCH(QString, entry);
    QFETCH(int, layout);
    QFETCH(bool, checked);
    const PaintCounter paints(PB1);
    ChooseFromMenu({QStringLiteral("Spirale"), entry});
    QVERIFY(paints.count > 0);
    QCOMPARE(archimedisch->isChecked(), checked);
    const varnik::Layout chosen = static_cast<varnik::LayoutId>(layout);
    QVERIFY(SamePicture(Shown(), Core(chosen), QStringLiteral("menu-") + entry));
    QVERIFY(ChooseFromMenu({QStringLiteral("Spirale")}).contains(QStringLiteral("✓") + entry));
    // A new spacing redraws the same layout.
    Edit1->setText(QStringLiteral("5"));
    QVERIFY(SamePicture(Shown(), Core(chosen), QStringLiteral("menu-spacing-") + entry));
}

// The box keeps its meaning: a click shows the Archimedean spiral when it
// becomes checked, the square one when it becomes unchecked, whatever the menu
// chose before; the menu's square spiral unchecks it.
void LayoutMenusTest::checkBoxChoosesItsTwoSpiralsAgain()
{
    ChooseFromMenu({QStringLiteral("Spirale"), QStringLiteral("Sacks")});
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QVERIFY(archimedisch->isChecked());
    QVERIFY(SamePicture(Shown(), Core(varnik::LayoutId::Archimedean), QStringLiteral("box-archimedean")));
    ChooseFromMenu({QStringLiteral("Spirale"), QStringLiteral("quadratisch")});
    QVERIFY(!archimedisch->isChecked());
    QVERIFY(SamePicture(Shown(), Core(varnik::LayoutId::Square), QStringLiteral("menu-square")));
    ChooseFromMenu({QStringLiteral("Spirale"), QStringLiteral("Vogel")});
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QTest::mouseClick(archimedisch, Qt::LeftButton);
    QVERIFY(!archimedisch->isChecked());
    QVERIFY(SamePicture(Shown(), Core(varnik::LayoutId::Square), QStringLiteral("box-square")));
}

void LayoutMenusTest::numbersMenuDrawsEachSet()
{
    auto* legend = form->findChild<QLabel*>(QStringLiteral("ColourLegend"));
    ChooseFromMenu({QStringLiteral("Zahlen"), QStringLiteral("Primzahlzwillinge")});
    QVERIFY(SamePicture(
        Shown(), Core(varnik::LayoutId::Square, {varnik::NumberSetId::Twins}), QStringLiteral("numbers-twins")));
    QVERIFY(!legend->isVisible());

    ChooseFromMenu({QStringLiteral("Zahlen"), QStringLiteral("nach Anzahl der Primfaktoren")});
    QVERIFY(legend->isVisible());
    QVERIFY(legend->text().contains(QStringLiteral("5 oder mehr")));
    legend->hide(); // a widget of its own over the picture, which is compared under it
    QVERIFY(SamePicture(
        Shown(), Core(varnik::LayoutId::Square, {varnik::NumberSetId::Omega}), QStringLiteral("numbers-omega")));

    // The random numbers ask for a seed; the menu then names it.
    WhenOpen<NumberDialog>([](NumberDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("NumberField"));
        QCOMPARE(field->text(), QStringLiteral("1"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("42"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    ChooseFromMenu({QStringLiteral("Zahlen"), QStringLiteral("Zufall wie Primzahlen verteilt…")});
    QTRY_VERIFY(SamePicture(
        Shown(), Core(varnik::LayoutId::Square, {varnik::NumberSetId::Random, 42}), QStringLiteral("numbers-random")));
    QVERIFY(!legend->isVisible());
    QVERIFY(ChooseFromMenu({QStringLiteral("Zahlen")})
                .contains(QStringLiteral("✓Zufall wie Primzahlen verteilt (Startwert 42)…")));

    // With the menu's layout the set stays.
    ChooseFromMenu({QStringLiteral("Spirale"), QStringLiteral("sechseckig")});
    QVERIFY(SamePicture(Shown(), Core(varnik::LayoutId::Hexagonal, {varnik::NumberSetId::Random, 42}),
        QStringLiteral("numbers-random-hex")));
}

void LayoutMenusTest::hexagonalLatticeOffersItsThreeLines()
{
    ChooseFromMenu({QStringLiteral("Spirale"), QStringLiteral("sechseckig")});
    const QStringList lines = ChooseFromMenu({QStringLiteral("Linie durch 1 markieren")});
    QCOMPARE(
        lines, QStringList({QStringLiteral("waagerecht"), QStringLiteral("steigend ↗"), QStringLiteral("fallend ↘")}));
    ChooseFromMenu({QStringLiteral("Spirale"), QStringLiteral("Sacks")});
    const QStringList sacks = ChooseFromMenu({});
    QVERIFY(!sacks.join(QLatin1Char('|')).contains(QStringLiteral("Linie durch")));
}

// The rising line of the hexagonal lattice through 1 holds 1565 = 3 * 23^2 - 23 + 1:
// the read-out names the lattice's own polynomials, worked out apart from the window.
void LayoutMenusTest::hexagonalLineReadoutNamesItsOwnPolynomials()
{
    ChooseFromMenu({QStringLiteral("Spirale"), QStringLiteral("sechseckig")});
    ChooseFromMenu({QStringLiteral("Linie durch 1 markieren"), QStringLiteral("steigend ↗")});
    QTRY_VERIFY(ReadoutOf(1565, varnik::LayoutId::Hexagonal)
                    .startsWith(QStringLiteral("1.565 = 5 · 313\nLinie steigend ↗ durch 1\n"
                                               "3k² - k + 1 ab k = 0, hier k = 23\n3k² + 2k + 1 ab k = 0\n")));
    QVERIFY(!readout->text().contains(QStringLiteral("4k²")));
}

// A line drawn on the square grid marks the same numbers on every layout: on the
// Sacks spiral, which has no lattice, as the core draws that marking.
void LayoutMenusTest::lineKeepsItsNumbersOnEveryLayout()
{
    ChooseFromMenu({QStringLiteral("Linie durch 1 markieren"), QStringLiteral("senkrecht")});
    ChooseFromMenu({QStringLiteral("Spirale"), QStringLiteral("Sacks")});
    const varnik::Marking line = varnik::Marking::Line(1, varnik::LineDirection::Vertical, varnik::Lattice::Square);
    const QImage marked = CorePicture(Edit1->text(), Edit2->text(), varnik::LayoutId::Sacks, PB1->devicePixelSize(), &line);
    QVERIFY(SamePicture(Shown(), marked, QStringLiteral("sacks-marked")));
    QVERIFY(marked != Core(varnik::LayoutId::Sacks)); // the marking shows
}

void LayoutMenusTest::readoutNamesTheNumbersPlaceInTheSet()
{
    QCOMPARE(ReadoutOf(3), QStringLiteral("3 – Primzahl")); // the primes: as before
    ChooseFromMenu({QStringLiteral("Zahlen"), QStringLiteral("Primzahlzwillinge")});
    QCOMPARE(ReadoutOf(3), QStringLiteral("3 – Primzahl\nPrimzahlzwilling"));
    QCOMPARE(ReadoutOf(23), QStringLiteral("23 – Primzahl")); // 21 and 25 are not prime
    ChooseFromMenu({QStringLiteral("Zahlen"), QStringLiteral("nach Anzahl der Primfaktoren")});
    QCOMPARE(ReadoutOf(24), QStringLiteral("24 = 2³ · 3\n4 Primfaktoren mit Vielfachheit"));
    WhenOpen<NumberDialog>([](NumberDialog* dialog) {
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("NumberField"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("7"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    ChooseFromMenu({QStringLiteral("Zahlen"), QStringLiteral("Zufall wie Primzahlen verteilt…")});
    const bool chosen = varnik::MakeNumberSet({varnik::NumberSetId::Random, 7})->Contains(10);
    QTRY_COMPARE(ReadoutOf(10),
        QStringLiteral("10 = 2 · 5\nvom Zufall %1 (Startwert 7)")
            .arg(chosen ? QStringLiteral("gewählt") : QStringLiteral("nicht gewählt")));
}

QTEST_MAIN(LayoutMenusTest)
#include "layoutmenus_test.moc"

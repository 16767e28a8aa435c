// The window's tools beyond its controls: the number under the pointer, saving
// the picture (Ctrl+S and the dialog) and copying it from the context menu.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <functional>

#include "numberreadout.h"
#include "numbertext.h"
#include "paintbox.h"
#include "uvarnik.h"
#include "windowtesting.h"

namespace {

// Runs action on the first visible top-level widget of type T as soon as it is open.
template <typename T>
void WhenOpen(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(widget); found != nullptr && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(found);
                return;
            }
        }
    });
    timer->start(20);
}

// Types path into the open save dialog's file name field and presses Enter. The
// dialog's question whether to replace an existing file is left out.
void AnswerSaveDialog(const QString& path, QString* caption)
{
    WhenOpen<QFileDialog>([path, caption](QFileDialog* dialog) {
        *caption = dialog->windowTitle();
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->selectAll();
        QTest::keyClicks(name, path);
        // The completer's list of matching files may have opened meanwhile; Enter
        // would pick from it instead of saving.
        for (int tries = 0; tries < 3 && dialog->isVisible(); ++tries) {
            if (QCompleter* completer = name->completer(); completer != nullptr && completer->popup()->isVisible()) {
                completer->popup()->hide();
            }
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PictureToolsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readoutNamesTheNumberUnderThePointer_data();
    void readoutNamesTheNumberUnderThePointer();
    void readoutFollowsANewSpacingAndLeavesThePictureAlone();
    void ctrlSSavesTheShownPicture();
    void failedSaveReportsAndKeepsTheFile();
    void contextMenuCopiesThePicture();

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
    varnik::SpiralPicture Shown() const
    {
        const QSize size = PB1->devicePixelSize();
        return varnik::DescribePicture(
            Edit1->text().toInt(), Edit2->text().toInt(), archimedisch->isChecked(), size.width(), size.height());
    }
    QImage ShownCorePicture() const
    {
        return CorePicture(Edit1->text(), Edit2->text(), archimedisch->isChecked(), PB1->devicePixelSize());
    }

    TForm1* form = nullptr;
    PaintBox* PB1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* archimedisch = nullptr;
    NumberReadout* readout = nullptr;
};

void PictureToolsTest::init()
{
    QApplication::setApplicationName(QStringLiteral("Varnik-Spirale"));
    form = new TForm1;
    PB1 = form->findChild<PaintBox*>(QStringLiteral("PB1"));
    Edit1 = form->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    Edit2 = form->findChild<QLineEdit*>(QStringLiteral("Edit2"));
    archimedisch = form->findChild<QCheckBox*>(QStringLiteral("archimedisch"));
    readout = form->findChild<NumberReadout*>(QStringLiteral("NumberReadout"));
    QVERIFY(PB1 && Edit1 && Edit2 && archimedisch && readout);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void PictureToolsTest::cleanup()
{
    delete form;
    form = nullptr;
}

QPointF PictureToolsTest::PointOf(std::int64_t number) const
{
    varnik::NumberAngles angles;
    const std::optional<varnik::TPoint> place = varnik::PlaceOf(Shown(), angles, number);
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
    varnik::NumberAngles angles;
    const qreal ratio = PB1->devicePixelRatioF();
    const std::optional<varnik::NumberAtPixel> now = varnik::NumberAt(
        Shown(), angles, static_cast<int>(resting.x() * ratio), static_cast<int>(resting.y() * ratio));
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
    QCOMPARE(boxes.seen[0].text, QStringLiteral("Das Bild konnte nicht in %1 gespeichert werden: File too large.").arg(path));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(ReadAll(path), QByteArray("ein altes Bild"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("alt.png")});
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
    QCOMPARE(entries.mid(0, 2), (QStringList{QStringLiteral("Bild speichern unter…"), QStringLiteral("Bild kopieren")}));
    QTRY_VERIFY(!QApplication::clipboard()->image().isNull());
    QVERIFY(SamePicture(QApplication::clipboard()->image(), ShownCorePicture(), QStringLiteral("copied")));
}

QTEST_MAIN(PictureToolsTest)
#include "picturetools_test.moc"

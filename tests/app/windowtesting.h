// What the window tests share: counting paints, catching message boxes, and the
// core's picture to compare the paint box with.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "numberreadout.h"
#include "paintbox.h"
#include "fieldsview.h"
#include "uvarnik.h"

// Counts the paint events a widget receives: each one is a redraw.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

// Closes every message box as soon as it is open and keeps what it showed.
class MessageBoxCatcher : public QObject {
public:
    struct Seen {
        QString caption;
        QString text;
        QMessageBox::Icon icon;
    };
    QList<Seen> seen;

    MessageBoxCatcher()
    {
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) {
                    seen.append({box->windowTitle(), box->text(), box->icon()});
                    box->accept();
                }
            }
        });
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// A copy of a core picture as an image to compare with.
inline QImage ImageOf(const varnik::TBitmap& picture)
{
    return QImage(reinterpret_cast<const uchar*>(picture.Pixels().data()), picture.Width(), picture.Height(),
        picture.Width() * 4, QImage::Format_RGB32)
        .copy();
}

// The core's picture of the view the window shows for these field texts before
// any exploring.
inline QImage CorePicture(const QString& spacing, const QString& length, varnik::Layout layout, QSize size,
    const varnik::Marking* marking = nullptr, const varnik::Numbers& numbers = {})
{
    return ImageOf(varnik::test::FieldsPicture(
        spacing.toStdString(), length.toStdString(), layout, size.width(), size.height(), marking, numbers));
}

// The window shown and active, with the controls the tests drive; a test class
// opens it in init() and closes it in cleanup().
struct WindowUnderTest {
    TForm1* form = nullptr;
    PaintBox* PB1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* archimedisch = nullptr;
    NumberReadout* readout = nullptr;

    void OpenWindow()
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
    void CloseWindow()
    {
        delete form;
        form = nullptr;
    }
};

// Runs action on the first visible top-level widget of type T as soon as it is open.
template <typename T> void WhenOpen(std::function<void(T*)> action)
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

// Walks path through an open menu (a submenu's title, then an entry of it) and
// triggers the entry the path ends on; a step the menu does not hold ends the
// walk. Returns the actions of the last menu walked into.
inline QList<QAction*> WalkMenu(QMenu* menu, const QStringList& path)
{
    QList<QAction*> actions = menu->actions();
    for (const QString& step : path) {
        const auto found
            = std::find_if(actions.begin(), actions.end(), [&step](QAction* action) { return action->text() == step; });
        if (found == actions.end()) {
            break;
        }
        if ((*found)->menu() != nullptr) {
            actions = (*found)->menu()->actions();
        } else {
            (*found)->trigger();
        }
    }
    return actions;
}

// Puts path into the open save dialog's file name field and presses Enter. The
// text is set whole: typed key by key, the completer's suggestions for files
// already there would mix into it (the end-to-end test types for real). The
// dialog's question whether to replace an existing file is left out.
inline void AnswerSaveDialog(const QString& path, QString* caption)
{
    WhenOpen<QFileDialog>([path, caption](QFileDialog* dialog) {
        *caption = dialog->windowTitle();
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        name->setText(path);
        if (QCompleter* completer = name->completer(); completer != nullptr) {
            completer->popup()->hide();
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
}

inline bool SamePicture(QImage actual, const QImage& expected, const QString& name)
{
    actual = actual.convertToFormat(QImage::Format_RGB32);
    actual.setDevicePixelRatio(1);
    if (actual == expected) {
        return true;
    }
    const QDir dir(QStringLiteral(VARNIK_TEST_OUTPUT_DIR));
    dir.mkpath(QStringLiteral("."));
    actual.save(dir.filePath(name + QStringLiteral("-actual.png")));
    expected.save(dir.filePath(name + QStringLiteral("-expected.png")));
    qWarning("%s: the paint box (%dx%d) differs from the core's picture (%dx%d); both written to %s", qPrintable(name),
        actual.width(), actual.height(), expected.width(), expected.height(),
        qPrintable(dir.filePath(name + QStringLiteral("-{actual,expected}.png"))));
    return false;
}

// TForm1: the main window; its layout lives in uvarnik.ui, its behaviour in PB1Paint.
#pragma once

#include <QImage>
#include <QWidget>

#include <optional>
#include <string>
#include <type_traits>

#include "layout.h"
#include "numberreadout.h"
#include "numberset.h"
#include "redrawstate.h"
#include "scenepainter.h"
#include "ui_uvarnik.h"
#include "view.h"

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The one handler: redraws the whole picture for the fields' values, the
    // check box and the paint box's size, and copies it onto the paint box.
    // Called by the paint request of PB1, the change of Edit1 or Edit2 and the
    // click of archimedisch; which of them called it makes no difference.
    void PB1Paint(QObject* Sender);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ReportError(QString message);
    void CentreOnPrimaryScreen();
    void CreateActions();

    // The picture the paint box shows, drawn anew for the fields' values and its
    // size in device pixels; nothing, with the failure reported, when it fails.
    std::optional<QImage> ShownPicture();
    // The same picture as an SVG document.
    std::optional<std::string> ShownSvg();
    // What make returns; nothing, with the failure reported, when it throws.
    template <typename Make> std::optional<std::invoke_result_t<Make>> Reported(Make make);
    void SavePicture();
    void ShowPictureMenu(QPoint position);
    void AskPolynomial();
    // "Reichste Linien…": the dialog of the picture's lines ranked by their primes;
    // a row picked there is marked.
    void ShowRichestLines();
    void ShowAbout();
    // Marks these numbers (or none) and redraws at once; the marking stays
    // through every change of values, spiral and size until it is replaced.
    void SetMarking(std::optional<varnik::Marking> marking);

    // Exploring: once the user drags, turns the wheel over the picture, goes to a
    // number or sets a start number, the paint box shows Explored instead of the
    // picture the fields describe: on a lattice a view without end, on the other
    // layouts the fields' picture moved. Zur Mitte returns to the fields' picture.
    void PaintView(const QSize& size);
    // The picture the fields describe as a view, as the last redraw read them.
    varnik::View FieldsView() const;
    // The view to explore from: the explored one as the window's values now ask
    // for it (spacing, length, layout, numbers, marking, size), or the fields'
    // picture, without end on a lattice. A new layout shows the number that
    // stood nearest to the centre at the centre again, where it reaches it.
    varnik::View CurrentView() const;
    void DragBy(int dx, int dy);
    void ZoomAt(QPointF devicePosition, int direction);
    void AskGoTo();
    void AskStart();
    void ReturnToCentre();
    void UpdateExploring();
    std::int32_t FieldSpacing() const;

    // The layout and the numbers shown. Until the user picks from the menus
    // "Spirale" and "Zahlen", the check box alone chooses the layout and the
    // numbers are the primes. A layout other than the check box's two, picked
    // from the menu, holds until the box is clicked or the menu picks again;
    // while it is shown the box is unchecked (it is not the Archimedean spiral).
    varnik::Layout CurrentLayout() const;
    void ChooseLayout(varnik::Layout layout);
    void ChooseNumbers(varnik::NumberSetId set);
    const varnik::Marking* Marked() const { return Mark ? &*Mark : nullptr; }

    Ui::TForm1 ui;
    NumberReadout* Readout;
    QAction* SavePictureAction;
    QAction* CopyPictureAction;
    QAction* MarkPolynomialAction;
    QAction* ClearMarkingAction;
    QAction* AboutAction;
    QAction* GoToAction;
    QAction* StartAction;
    QAction* CentreAction;
    class ViewExplorer* Explorer;
    std::optional<varnik::View> Explored; // in device pixels, while exploring
    varnik::ScenePainter ViewPainter;
    std::optional<varnik::Marking> Mark;
    std::optional<varnik::Layout> MenuLayout; // Sacks, hexagonal or Vogel, when picked
    varnik::Numbers Numbers;
    class ColourLegend* Legend;
    QString PolynomialText;      // as last typed, offered again
    varnik::SpiralValues Values; // Abstand and Laenge as read by the last redraw
    bool errorReportPending = false;
    bool shownBefore = false;
};

// TForm1: the main window; its layout lives in uvarnik.ui, its behaviour in PB1Paint.
#pragma once

#include <QImage>
#include <QWidget>

#include <optional>
#include <string>
#include <type_traits>

#include "layout.h"
#include "numberreadout.h"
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

    // The picture the paint box shows, the view's scene drawn anew at the paint
    // box's size in device pixels; nothing, with the failure reported, when it fails.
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
    // number or sets a start number, the view moves away from the picture the
    // fields describe: on a lattice it goes on without end, on the other layouts
    // it stays within the fields' picture. Zur Mitte returns to the fields' picture.
    // The view to explore from: the one shown, on a lattice without end.
    varnik::View ExploringView() const;
    // Shows an explored view, reached by a step of the core.
    void Explore(const varnik::View& view);
    void DragBy(int dx, int dy);
    void ZoomAt(QPointF devicePosition, int direction);
    void AskGoTo();
    void AskStart();
    void ReturnToCentre();
    void UpdateExploring();

    // The layout picked from the menu "Spirale" or by the check box, which alone
    // chooses until the menu is used. The menu's "quadratisch" and "archimedisch"
    // set the box as a click would; a layout other than the box's two holds the
    // box unchecked (it is not the Archimedean spiral) until the box is clicked or
    // the menu picks again.
    void ChooseLayout(varnik::Layout layout);
    void ChooseNumbers(varnik::NumberSetId set);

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
    class ColourLegend* Legend;
    // What the paint box shows, in device pixels: Abstand and Laenge as the last
    // redraw read them from the fields, the layout, the numbers, the marking, and
    // once the user explores, the place.
    varnik::View View;
    bool Exploring = false; // the view has left the fields' picture: Zur Mitte returns to it
    varnik::ScenePainter Painter;
    QString PolynomialText; // as last typed, offered again
    bool errorReportPending = false;
    bool shownBefore = false;
};

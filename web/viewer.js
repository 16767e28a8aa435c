// The zoomable view of a picture pyramid written by varnik-render --tiles: the
// picture's values from pyramid.js, OpenSeadragon with German tooltips, and the
// number under the pointer for the square spiral. A classic script, so that the
// page works when opened from its folder (file://), where browsers refuse modules.
(function () {
    "use strict";

    const values = window.VarnikPyramid;
    const grid = window.VarnikSquareGrid;
    const title = document.getElementById("title");
    const readout = document.getElementById("readout");

    if (!values || !window.OpenSeadragon) {
        title.textContent = "Die Bilddaten fehlen: pyramid.js oder OpenSeadragon ist nicht im Ordner.";
        return;
    }

    const size = grid.GermanDigits(BigInt(values.Width)) + " \u00d7 " + grid.GermanDigits(BigInt(values.Height));
    // A view of the square spiral anywhere has no length: its centre and start instead.
    const reach = values.LastNumber === null
        ? "Mitte " + grid.GermanDigits(grid.SquareNumberAtPixel(values, values.CenterX, values.CenterY))
            + ", Start " + grid.GermanDigits(BigInt(values.Start))
        : "L\u00e4nge " + values.Laenge;
    // The two specified spirals by their old titles; every other layout by the
    // core's German name, which the renderer wrote beside the values.
    const layout = values.layout === undefined || values.layout === "square" || values.layout === "archimedean"
        ? (values.archimedisch ? "archimedische Spirale" : "quadratische Spirale")
        : "Spirale " + values.layoutText;
    const text = "Abstand " + values.Abstand + ", " + reach + ", " + layout + ", " + size + " Pixel";
    title.textContent = text;
    document.title = text + " \u2013 Varnik-Spirale";

    OpenSeadragon.setString("Tooltips.ZoomIn", "Vergr\u00f6\u00dfern");
    OpenSeadragon.setString("Tooltips.ZoomOut", "Verkleinern");
    OpenSeadragon.setString("Tooltips.Home", "Ganzes Bild");
    OpenSeadragon.setString("Tooltips.FullPage", "Vollbild");

    const viewer = OpenSeadragon({
        id: "viewer",
        prefixUrl: "openseadragon/images/",
        tileSources: { Image: values.Image }, // the descriptor inline: file:// pages cannot load the .dzi
        drawer: "canvas", // tiles from file:// may not become WebGL textures
        showNavigator: true,
        navigatorPosition: "BOTTOM_LEFT",
        showRotationControl: false,
        maxZoomPixelRatio: 16, // a disc of a few pixels fills the screen
        animationTime: 0.6,
    });
    window.varnikViewer = viewer; // for the browser test

    function Show(position) {
        if (values.archimedisch || (values.layout !== undefined && values.layout !== "square")) {
            return; // the page places only the square grid's numbers exactly, so it names no others
        }
        const point = viewer.viewport.viewerElementToImageCoordinates(position);
        const px = Math.floor(point.x);
        const py = Math.floor(point.y);
        let number = null;
        if (px >= 0 && py >= 0 && px < values.Width && py < values.Height) {
            number = grid.SquareNumberAtPixel(values, px, py);
        }
        readout.textContent = number === null ? "" : "Zahl " + grid.GermanDigits(number);
        readout.hidden = number === null;
    }

    new OpenSeadragon.MouseTracker({
        element: viewer.element,
        moveHandler: (event) => Show(event.position),
        leaveHandler: () => { readout.hidden = true; },
    });
})();

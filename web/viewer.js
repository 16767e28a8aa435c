// The zoomable view of a picture pyramid written by varnik-render --tiles: the
// picture's values from pyramid.js, OpenSeadragon with German tooltips, the
// number under the pointer on every layout as the core names it (core-wasm.js
// and core.js, the explorer page's core, beside it), and Ω's legend. A classic
// script, so that the page works when opened from its folder (file://), where
// browsers refuse modules.
(function () {
    "use strict";

    const values = window.VarnikPyramid;
    const title = document.getElementById("title");
    const readout = document.getElementById("readout");
    const legend = document.getElementById("legend");

    if (!values || !window.OpenSeadragon) {
        title.textContent = "Die Bilddaten fehlen: pyramid.js oder OpenSeadragon ist nicht im Ordner.";
        return;
    }

    const digits = new Intl.NumberFormat("de-DE");
    const size = digits.format(values.Width) + " \u00d7 " + digits.format(values.Height);
    // A view of a lattice anywhere has no length: its centre and start instead.
    const reach = values.LastNumber === null
        ? "Mitte " + digits.format(BigInt(values.CentreNumber)) + ", Start " + digits.format(BigInt(values.Start))
        : "L\u00e4nge " + values.Laenge;
    // The two specified spirals by their old titles; every other layout by the
    // core's German name, which the renderer wrote beside the values.
    const layout = values.layout === undefined || values.layout === "square" || values.layout === "archimedean"
        ? (values.archimedisch ? "archimedische Spirale" : "quadratische Spirale")
        : "Spirale " + values.layoutText;
    const text = "Abstand " + values.Abstand + ", " + reach + ", " + layout + ", " + values.numbersText + ", "
        + size + " Pixel";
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

    // The core, holding the pyramid's view: it names what lies at a pixel.
    let core = null;
    if (window.VarnikCoreWasm && values.View) {
        window.varnikCoreReady = VarnikCompileCore().then(VarnikCore).then((instance) => {
            instance.SetView(values.View);
            core = instance;
            VarnikShowLegend(legend, core.Legend());
        });
    }

    function Show(position) {
        if (!core) {
            return;
        }
        const point = viewer.viewport.viewerElementToImageCoordinates(position);
        const px = Math.floor(point.x);
        const py = Math.floor(point.y);
        const described = px >= 0 && py >= 0 && px < values.Width && py < values.Height ? core.Describe(px, py) : "";
        readout.textContent = described;
        readout.hidden = described === "";
    }

    new OpenSeadragon.MouseTracker({
        element: viewer.element,
        moveHandler: (event) => Show(event.position),
        leaveHandler: () => { readout.hidden = true; },
    });
})();

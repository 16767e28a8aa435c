// The place in the page's address, so that a link shares it and a reload keeps it:
// #zahl=N&start=S&abstand=A, with &polynom=TEXT (URL-encoded, as typed) or
// &linie=N,waagerecht|senkrecht|steigend|fallend, and &bild for the picture alone.
"use strict";

const VarnikDirections = ["waagerecht", "senkrecht", "steigend", "fallend"];

// What the address names; a part missing or not understood is left out (null).
function VarnikReadAddress(hash) {
    const place = { zahl: null, start: null, abstand: null, marking: null, bild: false };
    const number = (text) => (/^[0-9]{1,19}$/.test(text) ? BigInt(text) : null);
    for (const part of hash.replace(/^#/, "").split("&")) {
        const equals = part.indexOf("=");
        const name = equals < 0 ? part : part.slice(0, equals);
        let value = equals < 0 ? "" : part.slice(equals + 1);
        try {
            value = decodeURIComponent(value.replace(/\+/g, " "));
        } catch {
            continue;
        }
        if (name === "zahl") {
            place.zahl = number(value);
        } else if (name === "start") {
            place.start = number(value);
        } else if (name === "abstand") {
            place.abstand = /^[0-9]{1,3}$/.test(value) ? Number(value) : null;
        } else if (name === "polynom" && value.trim() !== "") {
            place.marking = { polynom: value };
        } else if (name === "linie") {
            const [through, direction] = value.split(",");
            const richtung = VarnikDirections.indexOf(direction);
            if (number(through) !== null && richtung >= 0) {
                place.marking = { linie: number(through), richtung };
            }
        } else if (name === "bild") {
            place.bild = true;
        }
    }
    return place;
}

function VarnikWriteAddress(place) {
    let hash = `#zahl=${place.zahl}&start=${place.start}&abstand=${place.abstand}`;
    if (place.marking && place.marking.polynom !== undefined) {
        hash += "&polynom=" + encodeURIComponent(place.marking.polynom);
    } else if (place.marking) {
        hash += `&linie=${place.marking.linie},${VarnikDirections[place.marking.richtung]}`;
    }
    if (place.bild) {
        hash += "&bild";
    }
    return hash;
}

// The text form of a view: the fields of the browser page's address, read and
// written here alone, so that every front end means the same by them.
//
//   zahl=N[&versatz=DX,DY]&start=S&abstand=A[&laenge=L][&spirale=NAME][&zahlen=SET]
//       [&polynom=TEXT | &linie=N,RICHTUNG[,GITTER]][&bild]
//
// zahl: the number whose place lies nearest to the picture's centre, versatz the
// centre's pixels from that place (left out when 0, 0); abstand and laenge as
// the window's fields, without laenge a lattice goes on without end; spirale
// quadratisch|archimedisch|sacks|sechseckig|vogel; zahlen
// primzahlen|zwillinge|zufall:SEED|omega; polynom URL-encoded; linie the number,
// waagerecht|senkrecht|steigend|fallend and the lattice quadratisch|sechseckig
// where it is not the layout's own; bild: the picture alone, without controls.
// Fields at their defaults are left out, so an address of the square spiral of
// the primes reads as before these fields came.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view.h"

namespace varnik {

// A part of the text not understood, as written, and why in English.
struct RefusedPart {
    std::string part;
    std::string english;
};

struct ViewText {
    View view;
    bool pictureAlone = false; // bild
    // A German line for each part of the text not understood, which was left out.
    std::vector<std::string> notUnderstood;
    // The same parts in the same order, for the renderer.
    std::vector<RefusedPart> refused;
};

// Reads an address's fields (with or without the leading '#') for a picture of
// width x height. A part not understood is left out and named in notUnderstood;
// what is left out takes its default: the square spiral of the primes from 1,
// spacing 2, without end (a layout without a lattice: length 360), the start's
// place at the centre, nothing marked. A spacing or length beyond the window's
// ranges is taken as the nearest end of the range, and named. An offset
// (versatz) without zahl counts from the spiral's centre; one that goes beyond
// the layout's reach is named and left out. A '+' is a plus, not a space. A line
// is marked through numbers up to MaxShownNumber. Throws nothing, so that the
// WebAssembly core, which cannot catch, reads the page's address with it.
ViewText ReadViewText(std::string_view text, int width, int height);

// What a spacing (length false) or a length beyond the window's ranges is told in
// German, by the address and by the page's fields alike: "die Länge geht von 100
// bis 2.500". The address then takes the nearest end of the range.
std::string OutOfRangeGerman(bool length);

// The fields of view, without '#', that ReadViewText reads back to the same view.
std::string WriteViewText(const View& view, bool pictureAlone = false);

} // namespace varnik

// The view of the window's two fields, for the tests and varnik-bench that hold
// the core's picture against the redraw's definition.
#pragma once

#include <string>
#include <string_view>

#include "bitmap.h"
#include "scene.h"
#include "spirallimits.h"
#include "view.h"

namespace varnik::test {

// The view the window shows for these field texts at the paint box's size before
// any exploring: Abstand and Laenge read as the redraw reads them (ReadFields),
// the spiral's centre at the picture's centre. Throws ConvertError as the redraw does.
inline View FieldsView(std::string_view spacingText, std::string_view lengthText, Layout layout, int width, int height)
{
    View view;
    view.layout = layout;
    ReadFields(view, spacingText, lengthText);
    return WithSize(view, width, height);
}

// Its picture as the redraw makes it: the field texts read, a white buffer of
// the paint box's size, the view's scene drawn into it. Throws what the redraw
// throws, in its order: a text that is not an integer, a size the buffer is not
// made for, values the picture is not defined for.
inline TBitmap FieldsPicture(std::string_view spacingText, std::string_view lengthText, Layout layout, int width,
    int height, const Marking* marking = nullptr, const Numbers& numbers = {})
{
    View view = FieldsView(spacingText, lengthText, layout, 0, 0);
    TBitmap Buffer;
    Buffer.SetWidth(width);
    Buffer.SetHeight(height);
    view = WithNumbers(WithMarking(WithSize(view, width, height), marking ? std::optional(*marking) : std::nullopt), numbers);
    Scene(view).DrawPart(0, 0, Buffer);
    return Buffer;
}

// The SVG document of a view's picture (Scene::WriteSvg).
inline std::string SvgOf(const View& view)
{
    std::string svg;
    Scene(view).WriteSvg([&svg](std::string_view piece) { svg += piece; });
    return svg;
}

} // namespace varnik::test

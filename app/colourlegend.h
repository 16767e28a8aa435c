// ColourLegend: the key to the discs' colours in the corner of the picture,
// shown only while the numbers have more than one colour.
#pragma once

#include <QLabel>

#include "numberset.h"

class ColourLegend : public QLabel {
    Q_OBJECT

public:
    explicit ColourLegend(QWidget* picture);

    // Shows the legend of numbers' set, or hides it when the set has none.
    void setNumbers(const varnik::Numbers& numbers);
};

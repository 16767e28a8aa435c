// ColourLegend: the key to the discs' colours.
#include "colourlegend.h"

// Turns the colour list of a set of numbers into one rich-text label over the picture's top left
// corner. It starts hidden; each setNumbers call either rebuilds, shows and raises it, or hides
// it.
ColourLegend::ColourLegend(QWidget* picture) : QLabel(picture)
{
    setObjectName(QStringLiteral("ColourLegend"));
    setTextFormat(Qt::RichText);
    setAttribute(Qt::WA_TransparentForMouseEvents); // the picture's read-out and menu stay under it
    setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 255, 255, 220); border: 1px solid #c0c0c0; "
                                 "padding: 3px; }"));
    move(4, 4);
    hide();
}

void ColourLegend::setNumbers(const varnik::Numbers& numbers)
{
    const auto legend = varnik::MakeNumberSet(numbers)->Legend();
    if (legend.empty()) {
        hide();
        return;
    }
    QString text;
    for (const auto& [colour, words] : legend) {
        // Six hex digits with leading zeros: 0xFF is written as #0000ff.
        text += QStringLiteral("<span style=\"color:#%1\">&#9679;</span> %2<br>")
                    .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(QString::fromStdString(words).toHtmlEscaped());
    }
    // Drops the last "<br>", which would leave an empty line.
    text.chop(4);
    setText(text);
    adjustSize();
    show();
    raise();
}

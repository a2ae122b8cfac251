/*
 * Defines the "VS2010" grid styles and hands out one shared instance.
 */
#include "izgaragorunumu.h"

#include "gridview.h"

namespace {

TGridStyles vs2010()
{
    TGridStyles s;
    s.Background.Color = Qt::white;
    s.Content.Color = Qt::white;
    s.Content.TextColor = Qt::black;
    // Even rows copy the plain content style, so only odd rows are tinted.
    s.ContentEven = s.Content;
    s.ContentOdd.Color = QColor(241, 245, 251);
    s.ContentOdd.TextColor = Qt::black;
    s.Header.Color = QColor(207, 214, 229);
    s.Header.TextColor = QColor(30, 57, 91);
    s.Selection.Color = QColor(255, 232, 166);
    s.Selection.TextColor = Qt::black;
    s.Indicator.Color = QColor(188, 199, 216);
    return s;
}

} // namespace

const TGridStyles &VS2010Gorunumu()
{
    // The function-local static is built once, on the first call, and the returned reference stays
    // valid for the rest of the run.
    static const TGridStyles stiller = vs2010();
    return stiller;
}

#pragma once
// How many pixels of a picture hold green, blue, or the wireframe's full blue:
// for telling the cross-section (green) and the dimmed wireframe apart.

#include <QImage>

namespace quadralis {

struct PictureTally {
    int green = 0;
    int blue = 0;
    int fullBlue = 0;  // blue at 255: a wireframe drawn as it is, not dimmed
};

inline PictureTally TallyPicture(const QImage &image)
{
    PictureTally t;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            t.green += qGreen(p) > 0;
            t.blue += qBlue(p) > 0;
            t.fullBlue += qBlue(p) == 255;
        }
    return t;
}

}  // namespace quadralis

// PDF through cairo's PDF surface: one page the size of the picture at 96
// pixels per inch, the shapes of the vector canvas painted as vectors and
// combined as the SVG combines them: each view is a group whose lines and
// circles lighten its dots, and the views lighten each other and the black
// page (PDF's /Lighten blend mode, the larger of each channel). Where the
// raster canvas ORs two colours that share no channel, as the blue and the
// red view, lighten gives the same colour.
//
// The file is the same, byte for byte, for the same frame: the creation
// date is fixed, and cairo writes nothing else that changes from run to run.
// The vector canvas has already cut every segment to the picture, so cairo,
// whose coordinates are fixed-point, gets only coordinates near the page.

#include "render/pictures/StillPicture.h"
#include "render/pictures/StillPictures.h"
#include "render/pictures/VectorCanvas.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <memory>

namespace quadralis {

namespace {

constexpr double kPixelsPerInch = 96;
constexpr double kPointsPerInch = 72;
// Any fixed date keeps the bytes of a page the same from run to run.
constexpr const char *kCreationDate = "2000-01-01T00:00:00Z";

struct CairoDeleter {
    void operator()(cairo_surface_t *s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t *c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;
using Context = std::unique_ptr<cairo_t, CairoDeleter>;

cairo_status_t writeToDevice(void *device, const unsigned char *data, unsigned int length)
{
    // OutputFile's device takes every byte and keeps the first failure for commit().
    static_cast<QIODevice *>(device)->write(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t *cr, Rgb colour)
{
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
}

void paintShape(cairo_t *cr, const VectorShape &s)
{
    setColour(cr, s.colour);
    switch (s.kind) {
    case VectorShape::Kind::Square:
        cairo_rectangle(cr, s.x1, s.y1, s.x2, s.x2);
        cairo_fill(cr);
        break;
    case VectorShape::Kind::Line:
        cairo_set_line_width(cr, s.penWidth);
        cairo_move_to(cr, s.x1, s.y1);
        cairo_line_to(cr, s.x2, s.y2);
        cairo_stroke(cr);
        break;
    case VectorShape::Kind::Ring:
        cairo_set_line_width(cr, s.penWidth);
        cairo_new_sub_path(cr);
        cairo_arc(cr, s.x1, s.y1, s.x2, 0, 2 * M_PI);
        cairo_stroke(cr);
        break;
    }
}

// What the group painted since the matching cairo_push_group, lightening
// what lies below it.
void lightenGroup(cairo_t *cr)
{
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// One view: its dots, then its lines and circles lightening them.
void paintView(cairo_t *cr, const std::vector<VectorShape> &shapes)
{
    if (shapes.empty())
        return;
    cairo_push_group(cr);
    bool inLines = false;
    for (const VectorShape &s : PaintingOrder(shapes)) {
        if (!inLines && s.kind != VectorShape::Kind::Square) {
            cairo_push_group(cr);
            inLines = true;
        }
        paintShape(cr, s);
    }
    if (inLines)
        lightenGroup(cr);
    lightenGroup(cr);
}

void paintViews(cairo_t *cr, const VectorCanvas &canvas)
{
    for (int v = 0; v < 2; ++v)
        paintView(cr, canvas.view(v));
    // Side by side: each part placed at its column and cut to its columns.
    for (const VectorCanvas::PlacedPart &part : canvas.parts()) {
        cairo_save(cr);
        cairo_rectangle(cr, part.left, 0, part.canvas->width(), part.canvas->height());
        cairo_clip(cr);
        cairo_translate(cr, part.left, 0);
        paintViews(cr, *part.canvas);
        cairo_restore(cr);
    }
}

class PdfPicture : public StillPicture<VectorCanvas> {
public:
    using StillPicture::StillPicture;

protected:
    bool write(const VectorCanvas &front, std::string &error) override
    {
        const double scale = kPointsPerInch / kPixelsPerInch;
        const Surface surface(cairo_pdf_surface_create_for_stream(writeToDevice, &file_.device(),
                                                                  front.width() * scale, front.height() * scale));
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "quadralis-cli");
        cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, kCreationDate);
        {
            const Context cr(cairo_create(surface.get()));
            cairo_scale(cr.get(), scale, scale);
            cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_MITER);
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            cairo_paint(cr.get());
            paintViews(cr.get(), front);
            if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
                error = file_.writeFailure(QString::fromUtf8(cairo_status_to_string(cairo_status(cr.get()))));
                return false;
            }
        }
        cairo_surface_finish(surface.get());
        if (const cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS) {
            error = file_.writeFailure(QString::fromUtf8(cairo_status_to_string(status)));
            return false;
        }
        return true;
    }
};

}  // namespace

std::unique_ptr<PictureWriter> OpenPdfPicture(const std::string &path, const PictureSettings &settings,
                                              std::string &error)
{
    return StillPicture<VectorCanvas>::open<PdfPicture>(path, settings, error);
}

}  // namespace quadralis

// SVG, written directly as text.

#include "render/pictures/SvgDocument.h"
#include "render/pictures/StillPicture.h"
#include "render/pictures/StillPictures.h"

#include <charconv>
#include <cstdio>

namespace quadralis {

namespace {

// Three decimals without trailing zeros: "320.5", "416", "-0.125".
std::string number(double v)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3);
    std::string s = ec == std::errc() ? std::string(text, end) : std::string("0");
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

std::string colourText(Rgb colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
    return text;
}

void writeShape(std::string &out, const VectorShape &s, int groupPenWidth)
{
    const std::string blend = s.merge ? "" : " style=\"mix-blend-mode:normal\"";
    const std::string width =
        s.penWidth == groupPenWidth ? "" : " stroke-width=\"" + std::to_string(s.penWidth) + "\"";
    switch (s.kind) {
    case VectorShape::Kind::Square:
        out += "<rect x=\"" + number(s.x1) + "\" y=\"" + number(s.y1) + "\" width=\"" + number(s.x2) +
               "\" height=\"" + number(s.y2) + "\" fill=\"" + colourText(s.colour) + "\"" + blend + "/>\n";
        break;
    case VectorShape::Kind::Line:
        out += "<line x1=\"" + number(s.x1) + "\" y1=\"" + number(s.y1) + "\" x2=\"" + number(s.x2) + "\" y2=\"" +
               number(s.y2) + "\" stroke=\"" + colourText(s.colour) + "\"" + width + blend + "/>\n";
        break;
    case VectorShape::Kind::Ring:
        out += "<circle cx=\"" + number(s.x1) + "\" cy=\"" + number(s.y1) + "\" r=\"" + number(s.x2) +
               "\" fill=\"none\" stroke=\"" + colourText(s.colour) + "\"" + width + blend + "/>\n";
        break;
    }
}

std::string viewName(int view)
{
    return view == 0 ? "first-view" : "second-view";
}

// The groups of the views of `canvas`, each with its id when `named`.
void writeViews(std::string &out, const VectorCanvas &canvas, bool named);

class SvgPicture : public StillPicture<VectorCanvas> {
public:
    using StillPicture::StillPicture;

protected:
    bool write(const VectorCanvas &front, std::string &error) override
    {
        const std::string text = SvgDocument(front);
        if (file_.device().write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
            error = file_.writeFailure(file_.device().errorString());
            return false;
        }
        return true;
    }
};

}  // namespace

std::string SvgDocument(const VectorCanvas &canvas)
{
    const std::string w = std::to_string(canvas.width()), h = std::to_string(canvas.height());
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
                      "\">\n"
                      "<style>.view, .lines { mix-blend-mode: lighten }</style>\n"
                      "<rect width=\"" +
                      w + "\" height=\"" + h + "\" fill=\"#000000\"/>\n";
    writeViews(out, canvas, true);
    // Side by side: each part placed at its column and cut to its columns.
    for (const VectorCanvas::PlacedPart &part : canvas.parts()) {
        const std::string name = viewName(part.index);
        out += "<clipPath id=\"" + name + "-columns\"><rect width=\"" + std::to_string(part.canvas->width()) +
               "\" height=\"" + h + "\"/></clipPath>\n";
        out += "<g id=\"" + name + "\" transform=\"translate(" + std::to_string(part.left) +
               " 0)\" clip-path=\"url(#" + name + "-columns)\">\n";
        writeViews(out, *part.canvas, false);
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

namespace {

void writeViews(std::string &out, const VectorCanvas &canvas, bool named)
{
    for (int v = 0; v < 2; ++v) {
        const std::vector<VectorShape> &shapes = canvas.view(v);
        if (shapes.empty())
            continue;
        const int penWidth = shapes.front().penWidth;
        out += "<g class=\"view\"" + (named ? " id=\"" + viewName(v) + "\"" : std::string()) +
               " stroke-width=\"" + std::to_string(penWidth) + "\">\n";
        // The dots, then the lines and circles lightening them.
        const std::vector<VectorShape> order = PaintingOrder(shapes);
        bool inLines = false;
        out += "<g class=\"dots\">\n";
        for (const VectorShape &s : order) {
            if (!inLines && s.kind != VectorShape::Kind::Square) {
                out += "</g>\n<g class=\"lines\">\n";
                inLines = true;
            }
            writeShape(out, s, penWidth);
        }
        out += inLines ? "</g>\n" : "</g>\n<g class=\"lines\">\n</g>\n";
        out += "</g>\n";
    }
}

}  // namespace

std::unique_ptr<PictureWriter> OpenSvgPicture(const std::string &path, const PictureSettings &settings,
                                              std::string &error)
{
    return StillPicture<VectorCanvas>::open<SvgPicture>(path, settings, error);
}

}  // namespace quadralis

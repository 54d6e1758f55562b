// The table of picture formats and the choice of a format for a file name.

#include "render/pictures/PictureWriter.h"
#include "render/pictures/ApngWriter.h"
#include "render/pictures/FrameSequenceWriter.h"
#include "render/pictures/OutputFile.h"
#include "render/pictures/StillPictures.h"
#include "render/pictures/WebpAnimWriter.h"

#include <QString>

namespace quadralis {

std::string PictureOutOfMemory(int width, int height)
{
    return "out of memory for a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

const std::vector<PictureFormat> &PictureFormats()
{
    static const std::vector<PictureFormat> formats = {
        {.name = "png", .extension = "png", .summary = "PNG picture, pixel for pixel what the viewer shows",
         .open = OpenPngPicture},
        {.name = "svg", .extension = "svg", .summary = "SVG drawing: dots and lines as shapes, the views blended lighten",
         .open = OpenSvgPicture},
        {.name = "pdf", .extension = "pdf", .summary = "PDF page at 96 pixels per inch: the SVG's shapes and blending",
         .open = OpenPdfPicture},
        {.name = "apng", .extension = "png", .summary = "animated PNG, looping; a viewer without APNG shows frame 0",
         .open = OpenApngWriter},
        {.name = "webp", .extension = "webp", .summary = "animated WebP, lossless unless --quality is given",
         .open = OpenWebpAnimWriter, .lossy = true},
        {.name = "frames", .extension = nullptr, .summary = "one PNG a frame: OUT a folder, or a name with %d or %0Nd",
         .open = OpenFrameSequenceWriter, .target = PictureTarget::FrameFiles, .claims = IsFrameSequenceTarget},
    };
    return formats;
}

namespace {

bool sameText(const std::string &a, const char *b)
{
    return QString::fromStdString(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The part of the file name after its last dot, or empty.
std::string extensionOf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

}  // namespace

std::string PictureFormatList(bool animated, bool extensions)
{
    std::vector<std::string> items;
    for (const PictureFormat &f : PictureFormats()) {
        if (f.animated() != animated || (extensions && !f.extension))
            continue;
        items.push_back(extensions ? std::string(".") + f.extension : std::string(f.name));
    }
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " or " : ", ";
        text += items[i];
    }
    return text;
}

const PictureFormat *FindPictureFormat(const std::string &path, const std::string &formatName, bool animated,
                                       std::string &error)
{
    if (!formatName.empty()) {
        for (const PictureFormat &f : PictureFormats())
            if (f.animated() == animated && sameText(formatName, f.name))
                return &f;
        error = "unknown format '" + formatName + "', expected " + PictureFormatList(animated, false);
        return nullptr;
    }
    for (const PictureFormat &f : PictureFormats())
        if (f.animated() == animated && f.claims && f.claims(path))
            return &f;
    if (path == kStandardOutputPath) {
        error = "standard output has no extension to tell the format by: give --format " +
                PictureFormatList(animated, false);
        return nullptr;
    }
    const std::string extension = extensionOf(path);
    for (const PictureFormat &f : PictureFormats())
        if (f.animated() == animated && f.extension && !extension.empty() && sameText(extension, f.extension))
            return &f;
    error = "cannot tell the format of '" + path + "' from its extension: end it in " +
            PictureFormatList(animated, true) + " or give --format";
    return nullptr;
}

}  // namespace quadralis

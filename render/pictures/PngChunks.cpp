#include "render/pictures/PngChunks.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <vector>

namespace quadralis {

void AppendUint32(std::string &out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

void AppendUint16(std::string &out, uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 2);
}

void AppendChunk(std::string &out, std::string_view type, std::string_view data)
{
    AppendUint32(out, static_cast<uint32_t>(data.size()));
    out.append(type);
    out.append(data);
    uint32_t crc = libdeflate_crc32(0, type.data(), type.size());
    if (!data.empty())  // a null buffer returns the initial value instead
        crc = libdeflate_crc32(crc, data.data(), data.size());
    AppendUint32(out, crc);
}

std::string PngHeaderData(int width, int height)
{
    std::string data;
    AppendUint32(data, static_cast<uint32_t>(width));
    AppendUint32(data, static_cast<uint32_t>(height));
    data += '\x08';  // bit depth
    data += '\x02';  // colour type: RGB
    data += '\x00';  // compression: deflate
    data += '\x00';  // filter method 0
    data += '\x00';  // not interlaced
    return data;
}

namespace {

// libdeflate's levels, measured against zlib's level 6 (its default), which
// wrote these pictures before. A picture of its own at level 7: 0.95 to 0.99
// of zlib's size on every picture of the gallery, where level 6 writes sparse
// ones up to 9 % larger (the 24-cell pair) and levels 1 to 5 up to 50 %. The
// frames of an animation at level 6: the 60 frames of the 120-cell coloured
// by W at 640x480 0.985 of zlib's size in 0.48 of its time (level 7: 0.985 in
// 0.64), the gallery's tesseract turn 0.996, a 600-cell stereo pair 1.015.
int levelOf(PngEffort effort)
{
    return effort == PngEffort::Animation ? 6 : 7;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

// What one thread reuses from frame to frame: a compressor for each effort
// (about a megabyte to set up, made when first used) and the buffers for the
// filtered rows and the compressed stream.
struct Scratch {
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressors[2];
    std::vector<unsigned char> rows;
    std::vector<unsigned char> stream;

    libdeflate_compressor *compressor(PngEffort effort)
    {
        std::unique_ptr<libdeflate_compressor, CompressorDeleter> &c = compressors[effort == PngEffort::Animation];
        if (!c)
            c.reset(libdeflate_alloc_compressor(levelOf(effort)));
        return c.get();
    }
};

// Each row of `frame` as filter byte 0 and red, green, blue per pixel, in
// `rows` (which keeps one byte more at the end).
void filterRows(const QImage &frame, std::vector<unsigned char> &rows)
{
    const size_t width = static_cast<size_t>(frame.width());
    const size_t rowBytes = 1 + 3 * width;
    rows.resize(rowBytes * static_cast<size_t>(frame.height()) + 1);
    unsigned char *out = rows.data();
    for (int y = 0; y < frame.height(); ++y) {
        const auto *pixels = reinterpret_cast<const uint32_t *>(frame.constScanLine(y));
        *out++ = 0;  // filter: none
        for (size_t x = 0; x < width; ++x, out += 3) {
            // 0xAARRGGBB -> bytes RR GG BB 00; the fourth byte is overwritten by the next.
            const uint32_t rgb = __builtin_bswap32(pixels[x]) >> 8;
            std::memcpy(out, &rgb, 4);
        }
    }
}

}  // namespace

std::string CompressPngImage(const QImage &frame, PngEffort effort)
{
    thread_local Scratch scratch;
    libdeflate_compressor *compressor = scratch.compressor(effort);
    if (!compressor)
        return {};
    try {
        filterRows(frame, scratch.rows);
        const size_t size = scratch.rows.size() - 1;
        auto compressInto = [&](size_t room) {
            scratch.stream.resize(room);
            return libdeflate_zlib_compress(compressor, scratch.rows.data(), size,
                                            scratch.stream.data(), room);
        };
        // These line drawings shrink to a few percent: room for an eighth
        // first, and for the worst case only when that does not do.
        size_t written = compressInto(size / 8 + 1024);
        if (written == 0)
            written = compressInto(libdeflate_zlib_compress_bound(compressor, size));
        if (written == 0)
            return {};
        return std::string(reinterpret_cast<const char *>(scratch.stream.data()), written);
    } catch (const std::bad_alloc &) {
        return {};
    }
}

std::string EncodePngFromStream(int width, int height, std::string_view stream)
{
    std::string png(kPngSignature);
    AppendChunk(png, "IHDR", PngHeaderData(width, height));
    for (size_t at = 0; at < stream.size(); at += kPngChunkBytes)
        AppendChunk(png, "IDAT", stream.substr(at, kPngChunkBytes));
    AppendChunk(png, "IEND", {});
    return png;
}

std::string EncodePng(const QImage &frame)
{
    const std::string stream = CompressPngImage(frame, PngEffort::Picture);
    if (stream.empty())
        return {};
    return EncodePngFromStream(frame.width(), frame.height(), stream);
}

}  // namespace quadralis

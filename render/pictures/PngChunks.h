#pragma once
// The parts of a PNG file that the animated writers put together themselves:
// chunks with their CRC, the header, and the compressed image data of one
// frame (8-bit RGB rows, each behind its filter byte, in one zlib stream,
// compressed by libdeflate).

#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>

namespace quadralis {

inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// Appends a big-endian 32-bit number to `out`.
void AppendUint32(std::string &out, uint32_t value);
void AppendUint16(std::string &out, uint16_t value);

// Appends one chunk: length, type, data and the CRC over type and data.
void AppendChunk(std::string &out, std::string_view type, std::string_view data);

// The IHDR chunk's data for 8-bit RGB, not interlaced.
std::string PngHeaderData(int width, int height);

// How hard the compressor works: a picture of its own (a still, a frame
// file) is made as small as zlib makes it or smaller; the frames of an
// animation are compressed faster, the animation together as small.
enum class PngEffort { Picture, Animation };

// The zlib stream of `frame` (Format_RGB32, alpha ignored) as PNG image data:
// each row is filter byte 0 followed by red, green, blue per pixel. The same
// stream serves as IDAT data and as fdAT data. Safe to call from several
// threads at once; each thread keeps its compressor and buffers for the next
// frame. Returns an empty string when memory runs out.
std::string CompressPngImage(const QImage &frame, PngEffort effort);

// Splits `stream` into pieces of at most this many bytes, one per chunk.
inline constexpr size_t kPngChunkBytes = 1 << 18;

// A whole still PNG of `frame` (PngEffort::Picture): signature, IHDR, IDAT
// chunks, IEND. Empty when compressing failed.
std::string EncodePng(const QImage &frame);
std::string EncodePngFromStream(int width, int height, std::string_view stream);

}  // namespace quadralis

// Writes the Windows program's icon file from the 256-pixel PNG image: the
// image at 16, 24, 32, 48, 64, 128 and 256 pixels, each scaled down by
// averaging the pixels it covers (colours weighted by their alpha), the
// small ones as 32-bit bitmaps, the large ones as PNG images. With --png,
// writes the image at one size as a PNG image (the Linux icon theme's sizes).
//   velmar_icon_file velmar-editor.png velmar-editor.ico
//   velmar_icon_file --png 32 velmar-editor.png velmar-editor-32.png
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A decoded or scaled square image; size is both its width and its height, and pixels holds size ×
// size entries.
struct Image {
    int size = 0;
    std::vector<std::array<double, 4>> pixels; // RGBA from 0 to 1, row by row from the top
};

std::uint32_t BigEndian(const Bytes& bytes, std::size_t at)
{
    // Reads four bytes at at as one big-endian number, as PNG stores lengths and sizes; at()
    // throws std::out_of_range when the four bytes run past the end.
    return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16
        | std::uint32_t{bytes.at(at + 2)} << 8 | std::uint32_t{bytes.at(at + 3)};
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Reads the whole file as raw bytes, with no newline translation because the stream is binary.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

int Paeth(int a, int b, int c)
{
    // PNG's Paeth predictor: from the left byte a, the upper byte b and the upper-left byte c, it
    // picks whichever lies closest to a + b − c, and on a tie it prefers a and then b.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A square, non-interlaced RGBA PNG of 8 or 16 bits a channel.
Image DecodePng(const Bytes& file)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(std::begin(signature), std::end(signature), file.begin()))
        throw std::runtime_error("not a PNG image");
    std::uint32_t width = 0, height = 0;
    int depth = 0;
    Bytes compressed;
    // Walks the chunks one by one. Each chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte CRC. The CRC is not checked, and chunks of any other type are skipped.
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::uint32_t length = BigEndian(file, at);
        const std::string type(file.begin() + static_cast<long>(at) + 4, file.begin() + static_cast<long>(at) + 8);
        const std::size_t data = at + 8;
        if (type == "IHDR") {
            width = BigEndian(file, data);
            height = BigEndian(file, data + 4);
            depth = file.at(data + 8);
            // Byte 9 of the header is the colour type, and 6 means RGBA. Byte 12 is the interlace
            // method, and 0 means none.
            if (file.at(data + 9) != 6 || file.at(data + 12) != 0 || (depth != 8 && depth != 16))
                throw std::runtime_error("not a non-interlaced RGBA image of 8 or 16 bits");
        } else if (type == "IDAT") {
            // Image data may be split over several IDAT chunks, and zlib needs their data joined
            // in order before it can inflate it.
            compressed.insert(compressed.end(), file.begin() + static_cast<long>(data),
                              file.begin() + static_cast<long>(data + length));
        }
        at = data + length + 4;
    }
    if (width == 0 || width != height)
        throw std::runtime_error("not a square image");
    // With four channels, 8 bits a channel gives 4 bytes a pixel and 16 bits gives 8, which is
    // depth / 2.
    const std::size_t pixelBytes = static_cast<std::size_t>(depth) / 2; // 4 channels
    const std::size_t rowBytes = width * pixelBytes;
    // Every row of the inflated data starts with one filter-type byte, so it holds height ×
    // (rowBytes + 1) bytes; any other inflated size is rejected.
    Bytes raw(height * (rowBytes + 1));
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK
        || rawSize != raw.size())
        throw std::runtime_error("the image data does not inflate");
    Bytes rows(height * rowBytes);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t filter = raw[y * (rowBytes + 1)];
        const std::uint8_t* in = &raw[y * (rowBytes + 1) + 1];
        std::uint8_t* out = &rows[y * rowBytes];
        // up points into the rows already unfiltered, because each filter predicts from the
        // reconstructed bytes of the row above, not from the filtered ones.
        const std::uint8_t* up = y > 0 ? out - rowBytes : nullptr;
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // a, b and c are the bytes one whole pixel to the left, above, and above-left, and
            // they count as 0 outside the image. Filter 0, or any unknown type, adds nothing.
            const int a = i >= pixelBytes ? out[i - pixelBytes] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= pixelBytes ? up[i - pixelBytes] : 0;
            const int predicted = filter == 1 ? a
                : filter == 2                 ? b
                : filter == 3                 ? (a + b) / 2
                : filter == 4                 ? Paeth(a, b, c)
                                              : 0;
            // The sum wraps modulo 256, as PNG's filters require.
            out[i] = static_cast<std::uint8_t>(in[i] + predicted);
        }
    }
    Image image{static_cast<int>(width), {}};
    const double top = depth == 16 ? 65535.0 : 255.0;
    for (std::size_t p = 0; p < std::size_t{width} * height; ++p) {
        std::array<double, 4> pixel{};
        for (std::size_t channel = 0; channel < 4; ++channel) {
            // For 16-bit images a channel takes two bytes, so channel k starts at byte 2k of the
            // pixel. The value is read high byte first.
            const std::size_t at = p * pixelBytes + channel * pixelBytes / 4;
            const int value = depth == 16 ? rows[at] << 8 | rows[at + 1] : rows[at];
            pixel[channel] = value / top;
        }
        image.pixels.push_back(pixel);
    }
    return image;
}

// Each target pixel averages the source area it covers, by the share of
// each source pixel inside it.
Image Scale(const Image& source, int size)
{
    // step is the number of source pixels that one target pixel spans. For 256 to 24 it is about
    // 10.667, so target x = 0 covers source columns 0 to 10, and column 10 counts for only two
    // thirds.
    const double step = static_cast<double>(source.size) / size;
    Image image{size, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::array<double, 4> sum{};
            double area = 0;
            for (int sy = static_cast<int>(y * step);
                 sy < std::min(source.size, static_cast<int>(std::ceil((y + 1) * step))); ++sy)
                for (int sx = static_cast<int>(x * step);
                     sx < std::min(source.size, static_cast<int>(std::ceil((x + 1) * step))); ++sx) {
                    // cover is the part of source pixel (sx, sy) that lies inside the target
                    // pixel's square, found as the overlap width times the overlap height.
                    const double cover = (std::min((x + 1) * step, sx + 1.0) - std::max(x * step, double(sx)))
                        * (std::min((y + 1) * step, sy + 1.0) - std::max(y * step, double(sy)));
                    const auto& p = source.pixels[static_cast<std::size_t>(sy * source.size + sx)];
                    for (std::size_t c = 0; c < 3; ++c)
                        sum[c] += p[c] * p[3] * cover;
                    sum[3] += p[3] * cover;
                    area += cover;
                }
            std::array<double, 4> pixel{};
            for (std::size_t c = 0; c < 3; ++c)
                pixel[c] = sum[3] > 0 ? sum[c] / sum[3] : 0;
            // Alpha is the plain average over the covered area.
            pixel[3] = sum[3] / area;
            image.pixels.push_back(pixel);
        }
    return image;
}

std::uint8_t Byte(double value)
{
    // Clamps to 0–1 and rounds to the nearest of 0 to 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
}

void Put16(Bytes& out, unsigned value)
{
    // The bitmap and the icon directory are little-endian, unlike PNG.
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutBig32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift & 0xFF));
}

// A 32-bit bitmap with its alpha, as an icon holds one: the header gives
// twice the height (the image and the mask below it), the rows go from the
// bottom, then an AND mask of zeros.
Bytes Bitmap(const Image& image)
{
    const auto size = static_cast<std::uint32_t>(image.size);
    Bytes out;
    // This writes the 40-byte BITMAPINFOHEADER: header size, width, doubled height, one plane and
    // 32 bits a pixel. The six zeros are compression (none), image size, the two resolutions,
    // colours used and colours important.
    Put32(out, 40);
    Put32(out, size);
    Put32(out, size * 2);
    Put16(out, 1);
    Put16(out, 32);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (int y = image.size - 1; y >= 0; --y)
        for (int x = 0; x < image.size; ++x) {
            const auto& p = image.pixels[static_cast<std::size_t>(y * image.size + x)];
            // Bitmap pixels are stored in the order blue, green, red, alpha.
            out.insert(out.end(), {Byte(p[2]), Byte(p[1]), Byte(p[0]), Byte(p[3])});
        }
    // Each mask row holds one bit per pixel, padded to a multiple of 4 bytes. A 16-pixel row takes
    // 4 bytes and a 48-pixel row takes 8. All-zero bits leave every pixel to its alpha.
    const std::size_t maskRow = (size + 31) / 32 * 4;
    out.insert(out.end(), maskRow * size, 0);
    return out;
}

void Chunk(Bytes& out, const char* type, const Bytes& data)
{
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    // The chunk's CRC covers the type and the data but not the length, which is why they are
    // joined in typed before crc32 runs.
    PutBig32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes Png(const Image& image)
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, static_cast<std::uint32_t>(image.size));
    PutBig32(header, static_cast<std::uint32_t>(image.size));
    // These are the bit depth 8, colour type 6 (RGBA), and compression, filter and interlace
    // methods 0.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Bytes raw;
    for (int y = 0; y < image.size; ++y) {
        // Each row starts with filter type 0, so its bytes go in unpredicted.
        raw.push_back(0);
        for (int x = 0; x < image.size; ++x) {
            const auto& p = image.pixels[static_cast<std::size_t>(y * image.size + x)];
            raw.insert(raw.end(), {Byte(p[0]), Byte(p[1]), Byte(p[2]), Byte(p[3])});
        }
    }
    // compressBound gives a buffer large enough for any input. After compression it shrinks to the
    // size actually written.
    Bytes packed(compressBound(static_cast<uLong>(raw.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        throw std::runtime_error("cannot compress the image");
    packed.resize(packedSize);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", {});
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // flush reports any failed open or write, because a stream that failed to open fails every
    // later operation too.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path);
}

Bytes IconFile(const Image& source)
{
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    std::vector<Bytes> images;
    for (int size : sizes) {
        // The 256-pixel image is used as it is, and the others are scaled down from it.
        const Image scaled = size == source.size ? source : Scale(source, size);
        // Sizes up to 48 go in as bitmaps and the larger ones as PNG data.
        images.push_back(size <= 48 ? Bitmap(scaled) : Png(scaled));
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, 1); // an icon
    Put16(out, static_cast<unsigned>(images.size()));
    // The image data starts after the 6-byte header and one 16-byte entry per image. For seven
    // images that is at byte 118.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        // Width and height each take one byte in an entry, so 256 is written as 0.
        out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
        out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
        out.push_back(0); // no palette
        out.push_back(0);
        // These are the colour planes (1) and the bits a pixel (32).
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // The --png form takes exactly four arguments after the program name, and any other count
    // apart from the plain form's two is a usage error.
    const bool onePng = argc == 5 && std::string(argv[1]) == "--png";
    if (argc != 3 && !onePng) {
        std::fputs("usage: velmar_icon_file IMAGE.png OUTPUT.ico\n"
                   "       velmar_icon_file --png SIZE IMAGE.png OUTPUT.png\n",
                   stderr);
        return 2;
    }
    try {
        if (onePng) {
            // stoi throws on text that is not a number, and the catch below reports it like any
            // other error.
            const int size = std::stoi(argv[2]);
            const Image source = DecodePng(ReadFile(argv[3]));
            // Only scaling down is supported, so the size must lie between 1 and the source's own
            // size.
            if (size < 1 || size > source.size)
                throw std::runtime_error("the size must be from 1 to the image's");
            WriteFile(argv[4], Png(size == source.size ? source : Scale(source, size)));
        } else {
            WriteFile(argv[2], IconFile(DecodePng(ReadFile(argv[1]))));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmar_icon_file: %s\n", error.what());
        // Exit codes are 2 for wrong usage, 1 for a failure while reading, decoding or writing,
        // and 0 for success.
        return 1;
    }
    return 0;
}

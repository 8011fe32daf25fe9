/*
 * Turns the bytes of an AVI file into a list of RGB32 images, and writes frames of 8-bit palette
 * indexes back out as such a file. Reading goes in two passes: Parser::readList walks the nested
 * chunks and gathers the picture format, the frame time and the raw frame data, then
 * AviClip::parse checks the totals and decodes the frames in order. The first pass depends on
 * order, since frame chunks are matched against a video stream that must already have been found.
 * RLE8 frames share one index buffer, so each draws over the result of the one before. The writer
 * emits header, frames and index in the order the reader needs.
 */
#include "aviclip.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

constexpr int kMaxSide = 4096;
constexpr int kMaxFrames = 10000;
// Counts pixels, not bytes: at four bytes each in RGB32 this allows 256 MiB of images. At 640 x
// 480 (307200 pixels) a clip may have 218 frames.
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024; // all frames together

struct Reader
{
    // Held by reference, so the byte array must outlive the Reader and the Parser around it.
    const QByteArray &data;

    bool has(qint64 pos, qint64 count) const { return pos >= 0 && count >= 0 && pos + count <= data.size(); }
    // Does not check bounds: callers first establish that the bytes exist, through has() or the
    // end of the enclosing list. Built byte by byte, lowest first, so neither alignment nor the
    // host's byte order matters.
    uint32_t u32(qint64 pos) const
    {
        const auto *p = reinterpret_cast<const uint8_t *>(data.constData() + pos);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    uint16_t u16(qint64 pos) const
    {
        const auto *p = reinterpret_cast<const uint8_t *>(data.constData() + pos);
        return uint16_t(p[0] | p[1] << 8);
    }
    QByteArray fourcc(qint64 pos) const { return data.mid(pos, 4); }
};

struct Format
{
    int width = 0;
    // Positive once readFormat has accepted it; the sign in the file survives only as bottomUp.
    int height = 0;
    bool bottomUp = true;
    int bitCount = 0;
    uint32_t compression = 0;
    std::vector<QRgb> palette;
};

struct Parser
{
    Reader r;
    Format format;
    bool haveFormat = false;
    // Stays -1 until a video stream's format has been accepted, then keeps that stream's position
    // among all stream lists.
    int videoStream = -1;
    int streamCount = 0;
    int frameMs = 100;
    std::vector<QByteArray> chunks; // frame data, in order
    QString error;

    // Keeps the first reason given and returns false, so that a caller can report and leave in one
    // statement.
    bool fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    bool readList(qint64 pos, qint64 end, int depth);
    bool readFormat(qint64 pos, qint64 size);
};

bool Parser::readFormat(qint64 pos, qint64 size)
{
    if (size < 40 || !r.has(pos, 40))
        return fail(QStringLiteral("the picture format is damaged"));
    const uint32_t headerSize = r.u32(pos);
    const auto width = static_cast<int32_t>(r.u32(pos + 4));
    const auto height = static_cast<int32_t>(r.u32(pos + 8));
    format.bitCount = r.u16(pos + 14);
    format.compression = r.u32(pos + 16);
    const uint32_t coloursUsed = r.u32(pos + 32);
    // Checked while still signed and before the height is negated, so the negation below cannot
    // overflow. A negative height is legal and means rows stored top to bottom.
    if (width <= 0 || width > kMaxSide || height == 0 || height < -kMaxSide || height > kMaxSide)
        return fail(QStringLiteral("the picture size is not usable"));
    format.width = width;
    format.height = height < 0 ? -height : height;
    format.bottomUp = height > 0;
    const bool rgb =
        format.compression == 0 && (format.bitCount == 8 || format.bitCount == 24 || format.bitCount == 32);
    const bool rle8 = format.compression == 1 && format.bitCount == 8;
    if (!rgb && !rle8)
        return fail(QStringLiteral("the clip is compressed in a way that cannot be played"));
    // The RLE8 branch of parse turns the rows over unconditionally, so it relies on top-down RLE8
    // being refused here.
    if (rle8 && !format.bottomUp)
        return fail(QStringLiteral("the picture format is damaged"));
    if (format.bitCount == 8) {
        // A count of 0 stands for the full 256 colours; larger counts are cut to 256, as a pixel
        // byte can select no more.
        const uint32_t colours = coloursUsed == 0 ? 256 : std::min<uint32_t>(coloursUsed, 256);
        // The palette follows the header at whatever length the header declares, limited to the
        // chunk. With a 40-byte header and 256 colours the last entry ends at 40 + 1024 = 1064, so
        // a chunk of that size just holds them all.
        const qint64 at = pos + std::min<qint64>(headerSize, size);
        for (uint32_t i = 0; i < colours && r.has(at + 4 * i, 4) && 4 * i + 4 + (at - pos) <= size; ++i) {
            const uint32_t bgr = r.u32(at + 4 * i);
            format.palette.push_back(qRgb((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
        }
        // Missing entries become black. With 256 entries present, parse can use any pixel byte as
        // an index without a check.
        format.palette.resize(256, qRgb(0, 0, 0));
    }
    haveFormat = true;
    return true;
}

// Walks the chunks between pos and end, calling itself for lists other than "strl". The caller
// must keep end within the data, since the reads here rely on it. Unknown chunks are skipped, and
// fewer than 8 bytes left over at the end are ignored.
bool Parser::readList(qint64 pos, qint64 end, int depth)
{
    // Bounds the recursion, so that a file of lists within lists cannot exhaust the stack.
    if (depth > 8)
        return fail(QStringLiteral("the clip is nested too deeply"));
    while (pos + 8 <= end) {
        const QByteArray id = r.fourcc(pos);
        const qint64 size = r.u32(pos + 4);
        const qint64 body = pos + 8;
        // body is at most end here, so the subtraction cannot go negative; the 32-bit size is held
        // in 64 bits, so the sums below cannot wrap.
        if (size > end - body)
            return fail(QStringLiteral("the clip is cut short"));
        if (id == "LIST") {
            if (size < 4)
                return fail(QStringLiteral("the clip is damaged"));
            const QByteArray type = r.fourcc(body);
            if (type == "strl") {
                // Streams of every kind are counted, because frame chunks name their stream by
                // this position: with sound first and video second, the frames are "01db" or
                // "01dc".
                const int index = streamCount++;
                // Each stream list holds its own header and format.
                qint64 p = body + 4;
                const qint64 e = body + size;
                bool video = false;
                while (p + 8 <= e) {
                    const QByteArray cid = r.fourcc(p);
                    const qint64 csize = r.u32(p + 4);
                    if (csize > e - p - 8)
                        return fail(QStringLiteral("the clip is cut short"));
                    if (cid == "strh" && csize >= 4 && r.fourcc(p + 8) == "vids")
                        video = true;
                    // Needs the "strh" before the "strf", as only the former tells that the stream
                    // is video. Once one video format is taken, later streams are passed over.
                    if (cid == "strf" && video && videoStream < 0) {
                        if (!readFormat(p + 8, csize))
                            return false;
                        videoStream = index;
                    }
                    // Chunks start at even offsets: an odd size is followed by one padding byte
                    // that the size does not count.
                    p += 8 + csize + (csize & 1);
                }
            } else if (!readList(body + 4, body + size, depth + 1)) {
                return false;
            }
        } else if (id == "avih") {
            if (size >= 4) {
                const uint32_t us = r.u32(body);
                // Microseconds rounded to the nearest millisecond, then held to 10..10000: 66667
                // gives 67, and 40 gives 0, raised to 10. Zero leaves the default of 100.
                if (us > 0)
                    frameMs = static_cast<int>(std::clamp<uint64_t>((uint64_t{us} + 500) / 1000, 10, 10000));
            }
        } else if (id.size() == 4 && (id.endsWith("db") || id.endsWith("dc"))) {
            // The first two characters are the stream number in decimal, so "01dc" gives 1. Chunks
            // that come before the video format was found are not collected.
            const int stream = (id[0] - '0') * 10 + (id[1] - '0');
            if (stream == videoStream) {
                if (static_cast<int>(chunks.size()) >= kMaxFrames)
                    return fail(QStringLiteral("the clip has too many frames"));
                chunks.push_back(r.data.mid(body, size));
            }
        }
        pos = body + size + (size & 1);
    }
    return true;
}

// Unpacks RLE8 into `indexes` (bottom-up rows), on top of what is there.
bool decodeRle8(const QByteArray &chunk, int width, int height, QByteArray &indexes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(chunk.constData());
    const qint64 n = chunk.size();
    qint64 i = 0;
    int x = 0;
    int y = 0;
    // Pixels past the end of a row are dropped, so x never needs to pass the
    // width: a long stream of runs or moves cannot carry it round to below 0.
    auto put = [&](uint8_t v) {
        if (x < width) {
            if (y < height)
                indexes[static_cast<qsizetype>(y) * width + x] = static_cast<char>(v);
            ++x;
        }
    };
    // Codes come in byte pairs. A count above 0 repeats the value, so 03 07 draws index 7 three
    // times; a count of 0 makes the second byte a command or a literal length. A single byte left
    // at the end is ignored.
    while (i + 1 < n) {
        const uint8_t count = p[i];
        const uint8_t value = p[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count && x < width; ++k)
                put(value);
        } else if (value == 0) {
            // End of row: drawing goes on at the left of the next row up.
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (i + 1 >= n)
                return false;
            // A move leaves the pixels it skips as the previous frame had them. x is clamped like
            // in put; y may pass the height, which the check below the branches catches.
            x = std::min(x + p[i], width);
            y += p[i + 1];
            i += 2;
        } else {
            if (i + value > n)
                return false;
            for (int k = 0; k < value && x < width; ++k)
                put(p[i + k]);
            // Literals are padded to an even length: three of them take four bytes. The whole
            // length is skipped even when the row was full before they were all drawn.
            i += value + (value & 1);
        }
        // y equal to the height is still allowed, since an end-of-row code after the last row
        // leaves it there with the end-of-picture code yet to come.
        if (y > height)
            return true; // past the last row: nothing more can be drawn
    }
    // Data that runs out between codes without an end-of-picture code is accepted; only a move or
    // a literal run cut short fails.
    return true;
}

} // namespace

std::optional<AviClip> AviClip::parse(const QByteArray &data, QString *error)
{
    Parser parser{Reader{data}, {}, false, -1, 0, 100, {}, {}};
    auto failed = [&](const QString &why) -> std::optional<AviClip> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (data.size() < 12 || data.left(4) != "RIFF" || data.mid(8, 4) != "AVI ")
        return failed(QStringLiteral("not an AVI clip"));
    const qint64 declared = parser.r.u32(4);
    // The declared size leaves out the 8 bytes of "RIFF" and the size itself. Bytes past it are
    // ignored, and a declaration larger than the file is cut to what is there.
    const qint64 end = std::min<qint64>(data.size(), 8 + declared);
    if (!parser.readList(12, end, 0))
        return failed(parser.error);
    if (!parser.haveFormat)
        return failed(QStringLiteral("the clip has no pictures"));
    const Format &f = parser.format;
    if (parser.chunks.empty())
        return failed(QStringLiteral("the clip has no frames"));
    // Checked before any image is allocated. Widening the first factor keeps the product in 64
    // bits, and dropped frames count too, as each becomes an entry in the clip.
    if (static_cast<qint64>(parser.chunks.size()) * f.width * f.height > kMaxPixels)
        return failed(QStringLiteral("the clip is too large"));

    AviClip clip;
    clip.frameMilliseconds = parser.frameMs;
    // Lives across the loop because an RLE8 frame may draw only what changed. It starts as index 0
    // throughout, which shows as the first palette colour.
    QByteArray indexes(static_cast<qsizetype>(f.width) * f.height, '\0');
    // What a dropped frame shows when no picture has come before it: black.
    QImage previous(f.width, f.height, QImage::Format_RGB32);
    previous.fill(Qt::black);
    const int bytesPerPixel = f.bitCount / 8;
    // Stored rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, which
    // gives 16 bytes instead of 15.
    const qsizetype stride = ((static_cast<qsizetype>(f.width) * f.bitCount + 31) / 32) * 4;
    for (const QByteArray &chunk : parser.chunks) {
        if (chunk.isEmpty()) { // a dropped frame repeats the one before
            clip.frames.push_back(previous);
            continue;
        }
        QImage frame(f.width, f.height, QImage::Format_RGB32);
        if (f.compression == 1) {
            if (!decodeRle8(chunk, f.width, f.height, indexes))
                return failed(QStringLiteral("a frame of the clip is damaged"));
            for (int y = 0; y < f.height; ++y) {
                // Row 0 of the indexes is the bottom of the picture, so it goes to the last scan
                // line.
                auto *line = reinterpret_cast<QRgb *>(frame.scanLine(f.height - 1 - y));
                const auto *src =
                    reinterpret_cast<const uint8_t *>(indexes.constData()) + static_cast<qsizetype>(y) * f.width;
                for (int x = 0; x < f.width; ++x)
                    line[x] = f.palette[src[x]];
            }
        } else {
            // A chunk longer than the picture is accepted and its extra bytes are not read; a
            // shorter one would let the loops below run past its end.
            if (chunk.size() < stride * f.height)
                return failed(QStringLiteral("a frame of the clip is cut short"));
            for (int y = 0; y < f.height; ++y) {
                const int row = f.bottomUp ? f.height - 1 - y : y;
                const auto *src = reinterpret_cast<const uint8_t *>(chunk.constData()) + stride * row;
                auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
                for (int x = 0; x < f.width; ++x) {
                    const uint8_t *px = src + static_cast<qsizetype>(x) * bytesPerPixel;
                    // Pixels are stored blue, green, red; the fourth byte of a 32-bit pixel is not
                    // used.
                    line[x] = f.bitCount == 8 ? f.palette[px[0]] : qRgb(px[2], px[1], px[0]);
                }
            }
        }
        clip.frames.push_back(frame);
        previous = frame;
    }
    return clip;
}

std::optional<AviClip> AviClip::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // A splash clip is small; anything huge is not one of ours.
    if (file.size() > 256LL * 1024 * 1024) {
        if (error)
            *error = QStringLiteral("the clip is too large");
        return std::nullopt;
    }
    return parse(file.readAll(), error);
}

namespace {

void putU32(QByteArray &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putU16(QByteArray &out, uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

// The size field counts the body alone, without the header or the padding byte, which is what
// readList expects when it steps over a chunk: a 5-byte body gives 14 bytes with a size of 5. id
// must point to at least four characters.
QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    putU32(out, static_cast<uint32_t>(body.size()));
    out += body;
    if (body.size() & 1)
        out.append('\0');
    return out;
}

QByteArray list(const char *type, const QByteArray &body)
{
    return chunk("LIST", QByteArray(type, 4) + body);
}

} // namespace

// Uses runs only, never moves or literals, so every pixel is set and the frame does not depend on
// an earlier one. A row 7 7 7 2 becomes 03 07 01 02 and its end code. indexes must hold width *
// height bytes; this is not checked.
QByteArray encodeRle8(const QByteArray &indexes, int width, int height)
{
    QByteArray out;
    for (int y = height - 1; y >= 0; --y) {
        const char *row = indexes.constData() + static_cast<qsizetype>(y) * width;
        int x = 0;
        while (x < width) {
            int run = 1;
            // A run stops at the end of the row and at 255, the most its count byte can hold.
            while (x + run < width && run < 255 && row[x + run] == row[x])
                ++run;
            out.append(static_cast<char>(run));
            out.append(row[x]);
            x += run;
        }
        out.append('\0');
        // The top row comes last, and its end code closes the whole picture instead of just the
        // row.
        out.append(y == 0 ? '\1' : '\0');
    }
    if (height == 0) {
        out.append('\0');
        out.append('\1');
    }
    return out;
}

QByteArray writeAvi8(int width, int height, const std::vector<QByteArray> &indexFrames,
                     const std::vector<QRgb> &palette, int frameMilliseconds, bool rle8)
{
    const qsizetype stride = ((static_cast<qsizetype>(width) * 8 + 31) / 32) * 4;
    QByteArray avih;
    // Microseconds per frame, the field from which readList takes the frame time: 100 ms is
    // written as 100000 and read back as 100.
    putU32(avih, static_cast<uint32_t>(frameMilliseconds) * 1000);
    putU32(avih, 0);
    putU32(avih, 0);
    putU32(avih, 0x10); // has an index
    putU32(avih, static_cast<uint32_t>(indexFrames.size()));
    putU32(avih, 0);
    putU32(avih, 1);
    putU32(avih, static_cast<uint32_t>(stride * height));
    putU32(avih, static_cast<uint32_t>(width));
    putU32(avih, static_cast<uint32_t>(height));
    for (int i = 0; i < 4; ++i)
        putU32(avih, 0);

    QByteArray strh("vids", 4);
    strh += rle8 ? QByteArray("mrle", 4) : QByteArray("DIB ", 4);
    putU32(strh, 0);                                        // flags
    putU32(strh, 0);                                        // priority, language
    putU32(strh, 0);                                        // initial frames
    // Scale divided by rate is the length of a frame in seconds: 100 / 1000 is a tenth of a
    // second.
    putU32(strh, static_cast<uint32_t>(frameMilliseconds)); // scale
    putU32(strh, 1000);                                     // rate
    putU32(strh, 0);                                        // start
    putU32(strh, static_cast<uint32_t>(indexFrames.size()));
    putU32(strh, static_cast<uint32_t>(stride * height));
    putU32(strh, 0xFFFFFFFFu); // quality
    putU32(strh, 0);           // sample size
    putU16(strh, 0);
    putU16(strh, 0);
    putU16(strh, static_cast<uint16_t>(width));
    putU16(strh, static_cast<uint16_t>(height));

    QByteArray strf;
    putU32(strf, 40);
    putU32(strf, static_cast<uint32_t>(width));
    // A positive height declares rows stored bottom to top, the order in which both kinds of frame
    // are written below.
    putU32(strf, static_cast<uint32_t>(height));
    putU16(strf, 1);
    putU16(strf, 8);
    putU32(strf, rle8 ? 1 : 0);
    putU32(strf, static_cast<uint32_t>(stride * height));
    putU32(strf, 0);
    putU32(strf, 0);
    putU32(strf, static_cast<uint32_t>(palette.size()));
    putU32(strf, 0);
    for (QRgb c : palette)
        putU32(strf, static_cast<uint32_t>(qBlue(c) | qGreen(c) << 8 | qRed(c) << 16));

    QByteArray movi;
    QByteArray idx;
    // Index offsets count from the "movi" type, which lies four bytes before the first frame
    // chunk. A first chunk of 14 bytes in all puts the second at 18.
    qint64 offset = 4;
    for (const QByteArray &frame : indexFrames) {
        QByteArray body;
        if (rle8) {
            body = encodeRle8(frame, width, height);
        } else {
            for (int y = height - 1; y >= 0; --y) {
                QByteArray row = frame.mid(static_cast<qsizetype>(y) * width, width);
                row.resize(stride, '\0');
                body += row;
            }
        }
        const QByteArray c = chunk(rle8 ? "00dc" : "00db", body);
        idx += QByteArray(rle8 ? "00dc" : "00db", 4);
        putU32(idx, 0x10); // key frame
        putU32(idx, static_cast<uint32_t>(offset));
        // The body's size without header or padding, while the offset moves on by the whole chunk.
        putU32(idx, static_cast<uint32_t>(body.size()));
        movi += c;
        offset += c.size();
    }

    // The header list has to come before "movi": readList collects frames only once it knows the
    // video stream.
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray body = QByteArray("AVI ", 4) + hdrl + list("movi", movi) + chunk("idx1", idx);
    QByteArray out("RIFF", 4);
    putU32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

} // namespace platform

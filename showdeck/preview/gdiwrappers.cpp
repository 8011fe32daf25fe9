/*
 * Keeps copies of pictures in one process-wide table under small numbers and paints them onto
 * another image with QPainter. A cBitmap owns its table entry and gives out the number; a
 * cGraphics looks that number up at each draw, so the cBitmap must still hold its image then. The
 * target surface is only pointed to and has to outlive its use here. CreateFromHDC comes before
 * any transform or draw, and transforms add up until reset. Each checked call overwrites the last
 * status, so a success hides an earlier failure.
 */
#include "preview/gdiwrappers.h"

#include <QPainter>

#include <array>
#include <cmath>
#include <unordered_map>

namespace gdi {

namespace {

struct ImageTable
{
    std::unordered_map<int32_t, QImage> images;
    int32_t last = 0;

    int32_t add(const QImage &image)
    {
        // Next free number above 0; wraps long before running out.
        do {
            // The counter does not go back when an image is released, so an old handle finds
            // nothing until the numbers have wrapped. After INT32_MAX comes 1, since 0 means no
            // image.
            last = last == INT32_MAX ? 1 : last + 1;
        } while (images.count(last));
        images.emplace(last, image);
        return last;
    }
};

ImageTable &table()
{
    static ImageTable t;
    return t;
}

int32_t nextGraphicsHandle()
{
    static int32_t last = 0;
    // These numbers name no table entry; the class only tests them against 0. They may equal an
    // image handle, as the two counters are separate.
    last = last == INT32_MAX ? 1 : last + 1;
    return last;
}

} // namespace

QString errorString(int32_t status)
{
    // Ordered as gdi::Status from 1 on: status 2 reads texts[1], "Invalid Parameter". Ok has no
    // text here and falls through to the unknown one.
    static const std::array<const char *, 20> texts{
        "Generic Error",
        "Invalid Parameter",
        "Out Of Memory",
        "Object Busy",
        "Insufficient Buffer",
        "Not Implemented",
        "Win32 Error",
        "Wrong State",
        "Aborted",
        "File Not Found",
        "Value Overflow",
        "Access Denied",
        "Unknown Image Format",
        "FontFamily Not Found",
        "FontStyle Not Found",
        "Not TrueType Font",
        "Unsupported Gdiplus Version",
        "Gdiplus Not Initialized",
        "Property Not Found",
        "Property Not Supported",
    };
    if (status >= 1 && status <= 20)
        return QString::fromLatin1(texts[size_t(status - 1)]);
    return QStringLiteral("Unknown GDI+ Error");
}

int32_t checkStatus(int32_t status, int32_t &lastStatus, const GdiErrorEvent &error)
{
    // Stored before the event is raised, so a handler that reads CurErr already sees this status.
    lastStatus = status;
    if (status != Ok && error)
        error(status, errorString(status));
    return status;
}

const QImage *imageOf(int32_t handle)
{
    if (handle == 0)
        return nullptr;
    // The pointer stays good while other images are added, but only until this one is erased.
    const auto it = table().images.find(handle);
    return it == table().images.end() ? nullptr : &it->second;
}

int liveImages()
{
    return int(table().images.size());
}

} // namespace gdi

// ---------------------------------------------------------------------------
// cBitmap
// ---------------------------------------------------------------------------

cBitmap::~cBitmap()
{
    Dispose();
}

int32_t cBitmap::CheckStatus(int32_t status)
{
    return gdi::checkStatus(status, m_lastStatus, Error);
}

int32_t cBitmap::CreateFromHBitmap(const QImage &picture)
{
    // A new image replaces the old one; the old one is released rather
    // than left behind.
    Dispose();
    if (picture.isNull())
        return CheckStatus(gdi::InvalidParameter);
    m_image = gdi::table().add(picture);
    return CheckStatus(gdi::Ok);
}

void cBitmap::Dispose()
{
    if (m_image == 0)
        return;
    gdi::table().images.erase(m_image);
    m_image = 0;
}

// ---------------------------------------------------------------------------
// cGraphics
// ---------------------------------------------------------------------------

cGraphics::~cGraphics()
{
    Dispose();
}

int32_t cGraphics::CheckStatus(int32_t status)
{
    return gdi::checkStatus(status, m_lastStatus, Error);
}

int32_t cGraphics::CreateFromHDC(QImage *dc)
{
    // A refused surface also drops the one held before, so later draws fail instead of painting on
    // it.
    if (!dc || dc->isNull()) {
        m_handle = 0;
        m_surface = nullptr;
        return CheckStatus(gdi::OutOfMemory);
    }
    m_surface = dc;
    m_transform.reset();
    m_handle = gdi::nextGraphicsHandle();
    return CheckStatus(gdi::Ok);
}

void cGraphics::Dispose()
{
    m_handle = 0;
    m_surface = nullptr;
    m_transform.reset();
}

// With a shift by (10, 0) set, prepending a 90 degree turn takes point (1, 0) to (0, 1), then (10,
// 1); appending it takes the point to (11, 0), then (0, 11).
int32_t cGraphics::combine(const QTransform &t, int32_t order)
{
    if (m_handle == 0 || (order != gdi::MatrixOrderPrepend && order != gdi::MatrixOrderAppend))
        return CheckStatus(gdi::InvalidParameter);
    // Points are row vectors: prepending applies t before the world transform.
    m_transform = order == gdi::MatrixOrderPrepend ? t * m_transform : m_transform * t;
    return CheckStatus(gdi::Ok);
}

int32_t cGraphics::RotateTransform(float angle, int32_t order)
{
    // A NaN or infinity let in here would stay in the accumulated transform until a reset.
    if (!std::isfinite(angle))
        return CheckStatus(gdi::InvalidParameter);
    QTransform r;
    r.rotate(double(angle));
    return combine(r, order);
}

int32_t cGraphics::TranslateTransform(float dx, float dy, int32_t order)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return CheckStatus(gdi::InvalidParameter);
    return combine(QTransform::fromTranslate(double(dx), double(dy)), order);
}

int32_t cGraphics::ResetTransform()
{
    if (m_handle == 0)
        return CheckStatus(gdi::InvalidParameter);
    m_transform.reset();
    return CheckStatus(gdi::Ok);
}

int32_t cGraphics::DrawImageRectI(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const QImage *source = gdi::imageOf(image);
    if (m_handle == 0 || !m_surface || !source || source->isNull())
        return CheckStatus(gdi::InvalidParameter);
    // Tested after the handles, so an empty rectangle still fails with a bad image.
    if (width == 0 || height == 0)
        return CheckStatus(gdi::Ok);
    // The source's own pixels mapped into the rectangle, then through the
    // world transform.
    const QTransform place(double(width) / source->width(), 0, 0, double(height) / source->height(), x, y);
    QPainter p(m_surface);
    // The placing acts first. A 100 x 50 source at y 50 with width 200 and height -50 is scaled by
    // 2 and -1: its top edge lands at 50, its bottom at 0.
    p.setTransform(place * m_transform);
    p.drawImage(QPointF(0, 0), *source);
    return CheckStatus(gdi::Ok);
}

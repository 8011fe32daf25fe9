#pragma once

// cBitmap and cGraphics: the preview's drawing objects. cBitmap holds one
// image made from a picture, cGraphics one drawing surface with a world
// transform. Every member that draws or creates returns a status and never
// throws: a failure is kept in CurErr and reported through Error.
//
// Handles are small numbers, 0 for none; an image handle names the image in
// a table of the live bitmaps, so a handle used after Dispose finds nothing
// and fails with "Invalid Parameter" instead of reading freed memory.

#include <QImage>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <functional>

// Error(status, description), the event of both classes.
using GdiErrorEvent = std::function<void(int32_t status, const QString &description)>;

namespace gdi {

enum Status : int32_t {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// Matrix orders of the transform calls.
enum MatrixOrder : int32_t { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

QString errorString(int32_t status);

// The status check of both classes: keeps the status as the last one and
// raises the error event for any status but Ok; returns the status.
int32_t checkStatus(int32_t status, int32_t &lastStatus, const GdiErrorEvent &error);

// The image behind an image handle, or nullptr for 0 and unknown handles.
const QImage *imageOf(int32_t handle);

// Number of images alive (tests: nothing is left over after a frame).
int liveImages();

} // namespace gdi

class cBitmap
{
public:
    cBitmap() = default;
    ~cBitmap();
    cBitmap(const cBitmap &) = delete;
    cBitmap &operator=(const cBitmap &) = delete;

    // An image copied from the picture (a null picture is refused).
    int32_t CreateFromHBitmap(const QImage &picture);
    int32_t CurErr() const { return m_lastStatus; }
    void Dispose();
    QString GdiErrorString(int32_t status) const { return gdi::errorString(status); }
    int32_t Handle() const { return m_image; }

    GdiErrorEvent Error;

private:
    int32_t CheckStatus(int32_t status);

    int32_t m_image = 0;
    int32_t m_lastStatus = 0;
};

class cGraphics
{
public:
    cGraphics() = default;
    ~cGraphics();
    cGraphics(const cGraphics &) = delete;
    cGraphics &operator=(const cGraphics &) = delete;

    // A drawing surface over the image (the device context); nullptr or a
    // null image is refused.
    int32_t CreateFromHDC(QImage *dc);
    int32_t CurErr() const { return m_lastStatus; }
    // Forgets the surface and its transform; no status check.
    void Dispose();
    // The image of the handle stretched into x, y, width, height through the
    // world transform; a negative width or height mirrors it.
    int32_t DrawImageRectI(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height);
    QString GdiErrorString(int32_t status) const { return gdi::errorString(status); }
    int32_t Handle() const { return m_handle; }
    int32_t ResetTransform();
    int32_t RotateTransform(float angle, int32_t order);
    int32_t TranslateTransform(float dx, float dy, int32_t order);

    QTransform worldTransform() const { return m_transform; }

    GdiErrorEvent Error;

private:
    int32_t CheckStatus(int32_t status);
    int32_t combine(const QTransform &t, int32_t order);

    int32_t m_handle = 0;
    QImage *m_surface = nullptr;
    QTransform m_transform;
    int32_t m_lastStatus = 0;
};

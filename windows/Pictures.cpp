#include "Pictures.h"

#include <QResource>
#include <QtEndian>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void Silence(j_common_ptr, int) {}

// Kept free of C++ objects between setjmp and the decoding, so that a jump
// back skips no destructor.
bool Decode(const QByteArray &data, QImage &image)
{
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOut;
    error.manager.emit_message = Silence;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()), data.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX; // the byte order of QImage::Format_RGB32
    jpeg_start_decompress(&info);
    image = QImage(info.output_width, info.output_height, QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

QByteArray Resource(const QString &name)
{
    return QResource(QStringLiteral(":/pictures/") + name).uncompressedData();
}

} // namespace

QImage DecodeJpeg(const QByteArray &data)
{
    QImage image;
    if (data.isEmpty() || !Decode(data, image))
        return {};
    return image;
}

QList<QImage> DecodeIco(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes + at); };

    QList<QImage> images;
    if (data.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return images;
    const int count = u16(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * i;
        if (entry + 16 > data.size())
            break;
        const qint64 size = u32(entry + 8);
        const qint64 offset = u32(entry + 12);
        if (offset + 40 > data.size() || offset + size > data.size())
            continue;
        const qint64 width = qint32(u32(offset + 4));
        const qint64 height = qint32(u32(offset + 8)) / 2; // the mask follows the colours
        if (u32(offset) != 40 || u16(offset + 14) != 32 || u32(offset + 16) != 0 || width <= 0 || height <= 0
            || width > 256 || height > 256 || offset + 40 + width * height * 4 > data.size())
            continue;
        QImage image(int(width), int(height), QImage::Format_ARGB32);
        const uchar *pixels = bytes + offset + 40;
        for (int y = 0; y < height; ++y) // rows are stored bottom up
            memcpy(image.scanLine(int(height) - 1 - y), pixels + y * width * 4, width * 4);
        images.append(image);
    }
    return images;
}

const QImage &MainPicture()
{
    static const QImage picture = DecodeJpeg(Resource(QStringLiteral("main.jpg")));
    return picture;
}

const QImage &SmilingFace()
{
    static const QImage picture = DecodeJpeg(Resource(QStringLiteral("smile.jpg")));
    return picture;
}

const QImage &SadFace()
{
    static const QImage picture = DecodeJpeg(Resource(QStringLiteral("sad.jpg")));
    return picture;
}

const QIcon &ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon icon;
        for (const QImage &image : DecodeIco(Resource(QStringLiteral("Numbrio.ico"))))
            icon.addPixmap(QPixmap::fromImage(image));
        return icon;
    }();
    return icon;
}

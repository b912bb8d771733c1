// The committed pictures and icon, read byte by byte: the JPEG coding every
// reader takes (baseline JFIF, 4:2:0) at the sizes the windows are laid out
// for, and the Windows icon file with its three uncompressed 32-bit images.
#include <QFile>
#include <QTest>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

QByteArray ReadResource(const QString &name)
{
    QFile file(QStringLiteral(NUMBRIO_RESOURCES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

quint8 U8(const QByteArray &d, qsizetype at)
{
    return quint8(d.at(at));
}
quint16 BE16(const QByteArray &d, qsizetype at)
{
    return quint16(U8(d, at) << 8 | U8(d, at + 1));
}
quint16 LE16(const QByteArray &d, qsizetype at)
{
    return quint16(U8(d, at) | U8(d, at + 1) << 8);
}
quint32 LE32(const QByteArray &d, qsizetype at)
{
    return quint32(LE16(d, at)) | quint32(LE16(d, at + 2)) << 16;
}

// One marker segment before the image data: its marker byte and its payload
// (without the two length bytes).
struct Segment {
    quint8 marker;
    QByteArray payload;
};

// The segments from SOI up to and including SOS; empty if the stream breaks.
std::optional<std::vector<Segment>> Segments(const QByteArray &d)
{
    if (d.size() < 4 || U8(d, 0) != 0xFF || U8(d, 1) != 0xD8)
        return std::nullopt;
    std::vector<Segment> segments;
    qsizetype at = 2;
    while (at + 4 <= d.size()) {
        if (U8(d, at) != 0xFF)
            return std::nullopt;
        while (at + 1 < d.size() && U8(d, at + 1) == 0xFF) // fill bytes
            ++at;
        const quint8 marker = U8(d, at + 1);
        const quint16 length = BE16(d, at + 2);
        if (length < 2 || at + 2 + length > d.size())
            return std::nullopt;
        segments.push_back({marker, d.mid(at + 4, length - 2)});
        if (marker == 0xDA) // SOS: entropy-coded data follows
            return segments;
        at += 2 + length;
    }
    return std::nullopt;
}

bool IsStartOfFrame(quint8 marker)
{
    // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The icon file's layout: a 6-byte header, 16 bytes for each entry, then each
// image as a 40-byte BITMAPINFOHEADER, 4 bytes for each pixel and the AND
// mask, one bit for each pixel in rows padded to 4 bytes.
constexpr int IconSizes[] = {48, 32, 16};
constexpr qsizetype IconDirectoryBytes = 6 + 16 * std::size(IconSizes);
constexpr qsizetype MaskRowBytes(int size)
{
    return (size + 31) / 32 * 4;
}
constexpr qsizetype IconImageBytes(int size)
{
    return 40 + qsizetype(size) * size * 4 + MaskRowBytes(size) * size;
}
constexpr qsizetype IconFileBytes()
{
    qsizetype total = IconDirectoryBytes;
    for (int size : IconSizes)
        total += IconImageBytes(size);
    return total;
}

} // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jpegCoding_data();
    void jpegCoding();
    void iconDirectory();
    void iconImage_data();
    void iconImage();
};

void TestAssets::jpegCoding_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // The windows place these pictures at fixed spots, at these sizes.
    QTest::newRow("start picture") << QStringLiteral("main.jpg") << 522 << 368;
    QTest::newRow("smiling face") << QStringLiteral("smile.jpg") << 101 << 101;
    QTest::newRow("sad face") << QStringLiteral("sad.jpg") << 98 << 98;
}

void TestAssets::jpegCoding()
{
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(int, height);

    const QByteArray d = ReadResource(file);
    QVERIFY2(!d.isEmpty(), qPrintable(file + QStringLiteral(" is missing or empty")));
    QVERIFY2(d.size() >= 2 && U8(d, d.size() - 2) == 0xFF && U8(d, d.size() - 1) == 0xD9,
             "the stream does not end with EOI");

    const auto segments = Segments(d);
    QVERIFY2(segments, "the marker segments up to SOS do not parse");
    QVERIFY(!segments->empty());

    // JFIF 1.01 right after SOI: no density unit, square pixels, no thumbnail.
    const Segment &app0 = segments->front();
    QCOMPARE(app0.marker, quint8(0xE0));
    QVERIFY(app0.payload.size() >= 14);
    QCOMPARE(app0.payload.left(5), QByteArray("JFIF\0", 5));
    QCOMPARE(U8(app0.payload, 5), quint8(1));
    QCOMPARE(U8(app0.payload, 6), quint8(1));
    QCOMPARE(U8(app0.payload, 7), quint8(0));
    QCOMPARE(BE16(app0.payload, 8), quint16(1));
    QCOMPARE(BE16(app0.payload, 10), quint16(1));
    QCOMPARE(U8(app0.payload, 12), quint8(0));
    QCOMPARE(U8(app0.payload, 13), quint8(0));

    // One frame, baseline; no other application segment (EXIF and the like).
    const Segment *frame = nullptr;
    for (const Segment &s : *segments) {
        if (IsStartOfFrame(s.marker)) {
            QVERIFY2(
                s.marker == 0xC0,
                qPrintable(
                    QStringLiteral("frame marker 0x%1 is not baseline SOF0").arg(s.marker, 2, 16, QLatin1Char('0'))));
            QVERIFY2(!frame, "more than one frame");
            frame = &s;
        }
        if (&s != &app0 && s.marker >= 0xE0 && s.marker <= 0xEF)
            QFAIL(qPrintable(QStringLiteral("extra APP%1 segment").arg(s.marker - 0xE0)));
    }
    QVERIFY2(frame, "no SOF0 frame before the scan");

    // 8-bit samples, the size, and Y Cb Cr with 2x2 luminance sampling.
    const QByteArray &f = frame->payload;
    QCOMPARE(f.size(), 6 + 3 * 3);
    QCOMPARE(U8(f, 0), quint8(8));
    QCOMPARE(int(BE16(f, 1)), height);
    QCOMPARE(int(BE16(f, 3)), width);
    QCOMPARE(U8(f, 5), quint8(3));
    const quint8 sampling[] = {0x22, 0x11, 0x11};
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(U8(f, 6 + 3 * c), quint8(c + 1)); // component ids 1, 2, 3 as JFIF names them
        QCOMPARE(U8(f, 6 + 3 * c + 1), sampling[c]);
    }
}

void TestAssets::iconDirectory()
{
    const QByteArray d = ReadResource(QStringLiteral("Numbrio.ico"));
    QCOMPARE(d.size(), IconFileBytes());
    QCOMPARE(LE16(d, 0), quint16(0)); // reserved
    QCOMPARE(LE16(d, 2), quint16(1)); // icon, not cursor
    QCOMPARE(LE16(d, 4), quint16(std::size(IconSizes)));
}

void TestAssets::iconImage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");

    // Largest first, as the file lists them.
    for (int i = 0; i < int(std::size(IconSizes)); ++i)
        QTest::addRow("%dx%d", IconSizes[i], IconSizes[i]) << i << IconSizes[i];
}

void TestAssets::iconImage()
{
    QFETCH(int, index);
    QFETCH(int, size);

    const QByteArray d = ReadResource(QStringLiteral("Numbrio.ico"));
    QCOMPARE(d.size(), IconFileBytes());

    // The directory entry; the images follow the directory back to back.
    const qsizetype entry = 6 + 16 * index;
    qsizetype offset = IconDirectoryBytes;
    for (int i = 0; i < index; ++i)
        offset += IconImageBytes(IconSizes[i]);
    QCOMPARE(int(U8(d, entry + 0)), size);
    QCOMPARE(int(U8(d, entry + 1)), size);
    QCOMPARE(U8(d, entry + 2), quint8(0)); // no palette
    QCOMPARE(U8(d, entry + 3), quint8(0));
    QCOMPARE(LE16(d, entry + 4), quint16(1)); // planes
    QCOMPARE(LE16(d, entry + 6), quint16(32));
    QCOMPARE(qsizetype(LE32(d, entry + 8)), IconImageBytes(size));
    QCOMPARE(qsizetype(LE32(d, entry + 12)), offset);

    // An uncompressed DIB, not a PNG: its height counts the image and the mask.
    const QByteArray image = d.mid(offset, IconImageBytes(size));
    QVERIFY2(!image.startsWith(QByteArray("\x89PNG", 4)), "the image is PNG-compressed");
    QCOMPARE(LE32(image, 0), quint32(40));
    QCOMPARE(qint32(LE32(image, 4)), qint32(size));
    QCOMPARE(qint32(LE32(image, 8)), qint32(2 * size));
    QCOMPARE(LE16(image, 12), quint16(1));
    QCOMPARE(LE16(image, 14), quint16(32));
    QCOMPARE(LE32(image, 16), quint32(0)); // BI_RGB

    // Opaque everywhere: every alpha byte 255, and an all-clear AND mask.
    const qsizetype pixels = 40;
    const qsizetype mask = pixels + qsizetype(size) * size * 4;
    for (qsizetype p = pixels; p < mask; p += 4) {
        if (U8(image, p + 3) != 0xFF)
            QFAIL(qPrintable(QStringLiteral("pixel %1 has alpha %2").arg((p - pixels) / 4).arg(U8(image, p + 3))));
    }
    for (qsizetype m = mask; m < image.size(); ++m) {
        if (U8(image, m) != 0)
            QFAIL(qPrintable(
                QStringLiteral("mask byte %1 is 0x%2").arg(m - mask).arg(U8(image, m), 2, 16, QLatin1Char('0'))));
    }
}

QTEST_APPLESS_MAIN(TestAssets)
#include "tst_assets.moc"

// Build tool: writes an image's pixels as a C++ source file, so that a
// program can show the image without decoding it when it starts.
//
//   embed_image IMAGE OUTPUT.cpp NAME
//
// OUTPUT.cpp defines, in namespace velmar::qt, NAME (an EmbeddedImage: width,
// height and the pixels row by row as 0xAARRGGBB, not premultiplied).

#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed_image IMAGE OUTPUT.cpp NAME\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "embed_image: %s: cannot read the image\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "embed_image: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    QTextStream text(&out);
    text << "// Written by embed_image from " << QFile::decodeName(argv[1]).section(QLatin1Char('/'), -1)
         << "; do not edit.\n#include \"qt/EmbeddedImage.h\"\n\nnamespace velmar::qt {\n\nnamespace {\n"
         << "const std::uint32_t pixels[] = {";
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            text << ((x % 8) ? " " : "\n    ") << QStringLiteral("0x%1,").arg(row[x], 8, 16, QLatin1Char('0'));
    }
    text << "\n};\n} // namespace\n\nextern const EmbeddedImage " << argv[3] << " = {" << image.width() << ", "
         << image.height() << ", pixels};\n\n} // namespace velmar::qt\n";
    text.flush();
    if (out.error() != QFileDevice::NoError || !out.flush()) {
        std::fprintf(stderr, "embed_image: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}

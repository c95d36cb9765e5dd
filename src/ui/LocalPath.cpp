/*
 * Turns path bytes that need not be UTF-8 into text to show and counts its characters, takes the
 * first local file out of a URI list, picks the file arguments of a command line and makes paths
 * absolute. DisplayPath and PathCharacterCount both walk the path through ForEachCharacter, which
 * uses SequenceLength to split it into well-formed UTF-8 sequences and single undecodable bytes,
 * so the two agree on what one character is. FirstLocalFile hands the path part of the URI to
 * PercentDecoded, which yields raw bytes, so the result stays a byte string like every other path
 * here.
 */
#include "ui/LocalPath.h"

#include <QList>

#include <algorithm>
#include <filesystem>

namespace velmar::ui {

namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes, or 0.
std::size_t SequenceLength(std::string_view bytes)
{
    // Bytes are read as unsigned so that the comparisons with 0x80 and above hold where char is
    // signed. bytes must not be empty; ForEachCharacter only calls with a non-empty rest.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // Only the second byte has a narrowed range; any later byte must be a plain continuation byte.
    unsigned char low = 0x80, high = 0xBF; // the allowed range of the second byte
    // 0xC0 and 0xC1 would only start overlong two-byte forms, so they fall to the else branch and
    // return 0, as continuation bytes and 0xF5 to 0xFF do.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the path gives 0: "\xE4\xB8" at the end has length 3 but
    // only 2 bytes, so each byte is shown on its own.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// Calls piece with each character of the path: a decoded sequence, or an
// undecodable byte on its own (length 0).
template <class Piece>
void ForEachCharacter(const std::string& path, Piece piece)
{
    std::string_view rest(path);
    while (!rest.empty()) {
        const std::size_t length = SequenceLength(rest);
        // An undecodable byte still consumes one byte, so the loop always advances. For "a\xFFb"
        // piece gets "a" (true), "\xFF" (false), "b" (true).
        piece(rest.substr(0, std::max<std::size_t>(length, 1)), length != 0);
        rest.remove_prefix(std::max<std::size_t>(length, 1));
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(const QByteArray& text)
{
    std::string bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The check i + 2 < size makes sure both hex digits exist; a '%' without two hex digits
        // after it, such as "%zz" or a trailing "%4", is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, the byte '/'. Any byte can come out, including 0,
            // which the caller turns away.
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

} // namespace

QString DisplayPath(const std::string& path)
{
    QString shown;
    ForEachCharacter(path, [&](std::string_view piece, bool decoded) {
        if (decoded)
            shown += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
        else
            shown += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(piece[0]), 2, 16, QChar(u'0'));
    });
    return shown;
}

qsizetype PathCharacterCount(const std::string& path)
{
    qsizetype count = 0;
    // Counts pieces, so a decoded sequence of any length counts one, as does each undecodable
    // byte.
    ForEachCharacter(path, [&](std::string_view, bool) { ++count; });
    return count;
}

std::optional<std::string> FirstLocalFile(const QByteArray& uriList)
{
    for (QByteArray line : uriList.split('\n')) {
        // Trimming also drops the '\r' of lines ended by CRLF.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue; // comments may stand before the first entry
        // Only the first entry counts; it names a local file as
        // file:/path, file:///path or file://localhost/path.
        if (!line.toLower().startsWith("file:"))
            return std::nullopt;
        QByteArray rest = line.mid(5);
        if (rest.startsWith("//")) {
            const qsizetype slash = rest.indexOf('/', 2);
            if (slash < 0)
                return std::nullopt;
            const QByteArray host = rest.mid(2, slash - 2).toLower();
            if (!host.isEmpty() && host != "localhost")
                return std::nullopt;
            rest = rest.mid(slash);
        }
        // Turns away "file:" followed by anything but an absolute path.
        if (!rest.startsWith('/'))
            return std::nullopt;
        const std::string path = PercentDecoded(rest);
        // A "%00" in the URI decodes to a NUL byte, which makes it no path.
        if (path.find('\0') != std::string::npos)
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

std::vector<std::string> FileArguments(int argc, char** argv)
{
    std::vector<std::string> files;
    bool optionsEnded = false;
    // Starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Only the first "--" ends the options; a later "--" is kept as a file. Empty arguments
        // and a lone "-" count as files, any other argument starting with '-' is dropped as an
        // option.
        if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-")
            files.push_back(argument);
    }
    return files;
}

std::string AbsolutePath(const std::string& path)
{
    // lexically_normal folds "." and ".." without looking at the file system.
    return std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().string();
}

} // namespace velmar::ui

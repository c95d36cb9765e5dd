/*
 * Pulls local file paths and plain program arguments out of byte strings without passing them
 * through Qt's text conversions. FirstLocalFile reads a uri-list line by line, strips the scheme
 * and any host, and percent-decodes the rest straight to bytes. ArgumentsWithoutQtOptions copies
 * the arguments in order, dropping Qt's options and any values they take until a "--" appears.
 */
#include "qt/LocalPath.h"

#include <QList>

#include <algorithm>
#include <array>
#include <string_view>

namespace velmar::qt {

namespace {

// Returns -1 for a character that is not a hex digit, so callers test for that before combining
// two digits.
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
        // The escape needs two characters after the '%', so "%2F" becomes 2*16+15 = 47, a '/'. A
        // '%' with fewer than two hex digits after it, as in "%zz", is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

} // namespace

std::optional<std::string> FirstLocalFile(const QByteArray& uriList)
{
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue; // comments may stand before the first entry
        // Only the first entry counts; it names a local file as
        // file:/path, file:///path or file://localhost/path.
        if (!line.toLower().startsWith("file:"))
            return std::nullopt;
        // Drops the five characters of "file:"; the scheme itself was matched without regard to
        // case.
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
        if (!rest.startsWith('/'))
            return std::nullopt;
        const std::string path = PercentDecoded(rest);
        // A decoded "%00" would put a NUL byte in the path, so such an entry gives no file.
        if (path.find('\0') != std::string::npos)
            return std::nullopt;
        return path;
    }
    return std::nullopt;
}

std::vector<std::string> ArgumentsWithoutQtOptions(int argc, char** argv)
{
    // Qt's own options (QGuiApplication's, the X11 platform's and
    // QApplication's), each with one dash or two; those that take a value
    // take the next argument or "=value".
    static const std::array<std::string_view, 14> withValue = {
        "platform",        "platformpluginpath", "platformtheme", "plugin",
        "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
        "display",         "geometry",           "title",         "icon",
        "style",           "stylesheet",
    };
    static const std::array<std::string_view, 5> plain = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    std::vector<std::string> arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string_view name = argument;
        // A lone "-" counts as an argument, not an option; after "--" every argument is kept as it
        // is.
        if (optionsEnded || !name.starts_with('-') || name == "-" || name == "--") {
            optionsEnded = optionsEnded || name == "--";
            arguments.push_back(argument); // "--" too: what follows is no option
            continue;
        }
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        const std::string_view bare = name.substr(0, equals);
        const auto among
            = [bare](const auto& names) { return std::find(names.begin(), names.end(), bare) != names.end(); };
        // "-style fusion" drops both arguments, while "--style=fusion" drops only itself.
        if (among(withValue)) {
            if (equals == std::string_view::npos)
                ++i; // the value
        } else if (!among(plain) || equals != std::string_view::npos) {
            arguments.push_back(argument);
        }
    }
    return arguments;
}

} // namespace velmar::qt

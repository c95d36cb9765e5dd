#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

// A file's path on this system is a string of bytes that need not be UTF-8
// (a name written by the game's own platform is often GBK). The editor keeps
// such a path as bytes from where it comes in to the file layer, since Qt's
// conversions to and from text do not give the same bytes back.
namespace velmar::qt {

// The bytes of the first local file of a text/uri-list (RFC 2483), with its
// percent escapes decoded to bytes; none when the first entry names no file
// on this machine.
std::optional<std::string> FirstLocalFile(const QByteArray& uriList);

// The arguments of a command line after the program's name, as bytes,
// without the options Qt's application takes for itself ("-platform
// offscreen", "-style=fusion", ...) before a "--".
std::vector<std::string> ArgumentsWithoutQtOptions(int argc, char** argv);

} // namespace velmar::qt

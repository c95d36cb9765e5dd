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
namespace velmar::ui {

// The path as text to show: UTF-8 decoded, each byte that does not decode
// shown as \xb4.
QString DisplayPath(const std::string& path);

// How many characters the shown path counts, one for each byte that does
// not decode.
qsizetype PathCharacterCount(const std::string& path);

// The bytes of the first local file of a text/uri-list (RFC 2483), with its
// percent escapes decoded to bytes; none when the first entry names no file
// on this machine.
std::optional<std::string> FirstLocalFile(const QByteArray& uriList);

// The arguments of a command line that name files, as bytes: everything but
// the program's name and the options, and everything after "--".
std::vector<std::string> FileArguments(int argc, char** argv);

// The path as an absolute one, made against the current folder.
std::string AbsolutePath(const std::string& path);

} // namespace velmar::ui

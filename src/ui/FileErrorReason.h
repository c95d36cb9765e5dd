#pragma once

#include <QString>

namespace velmar {
class FileError;
}

namespace velmar::ui {

// Why an access to a file was refused, in the player's language, chosen from
// the refusal's code, with the system's own text (or the file layer's, for a
// refusal of its own) after it in parentheses for a report or a search.
QString FileErrorReason(const FileError& error);

} // namespace velmar::ui

#pragma once

#include "save/FileAccess.h"

#include <exception>
#include <string>

namespace velmar {
class OpenRefused;
class WrittenMeanwhile;
} // namespace velmar

// The texts of the error boxes for what the file layer refused, in UTF-8.
namespace velmar::window {

// Why an access to a file was refused, in the player's language, chosen from
// the refusal's code, with the system's own text (or the file layer's, for a
// refusal of its own) after it in parentheses for a report or a search.
std::string FileErrorReason(const FileError& error);

// The error box's text for a refused access: the file and the reason, and
// what the refusal left of the save.
std::string FileErrorText(const FileError& error);

// Why an open was refused for an interrupted edit's journal.
std::string OpenRefusedText(const OpenRefused& refused);

// What another program's write during an edit left of the save.
std::string WrittenMeanwhileText(const WrittenMeanwhile& error);

// What an edit that met a file error left of the save, as a line to append
// (with its line break), or nothing when it was not an edit.
std::string OutcomeText(SaveOutcome outcome);

// The string resource that opens the box's text for any other exception
// ("操作未能完成："), on both windows.
inline constexpr int failureString = 103;
// The box's text for any other exception that ended a handler: that opening,
// then what the exception says.
std::string FailureText(const std::exception& error);

} // namespace velmar::window

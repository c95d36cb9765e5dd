#pragma once

#include "save/EditResult.h"
#include "save/SaveContext.h"

#include <optional>
#include <string>

// How a command stops early: a usage error or a refusal, with the texts
// that name the file, what was out of range and the lists refused for.
namespace velmar::cli {

// Ends a command early: the exit code and the message for stderr.
struct Stop {
    int code;
    std::string message;
};

[[noreturn]] void Usage(const std::string& message);
[[noreturn]] void Refuse(const std::string& message);
// An open refused for an interrupted edit's journal; a damaged one has its own code.
[[noreturn]] void RefuseOpen(const OpenRefused& refused);

// The values an edit was given, for the refusals that name what was out of
// range and the range.
struct Tried {
    std::optional<int> slot = std::nullopt;
    std::optional<int> city = std::nullopt;
    std::optional<int> ruler = std::nullopt;
};

std::string Describe(EditResult result);
std::string Describe(EditResult result, const SaveContext& save, const Tried& tried);
// The reason, followed by the lists the save model refused for.
std::string WithLists(const SaveContext& save, const std::string& why);

// An edit's refusal, naming the file, what was out of range and the lists
// it refused for.
void Require(const SaveContext& save, EditResult result, const Tried& tried = {});

std::string FileNameOf(const SaveContext& save);

} // namespace velmar::cli

/*
 * Checks how the editor's command line is read into a request and an optional file, the exit
 * status each request gives, and the text shown for a mistake.
 */
#include "window/EditorArguments.h"

#include <gtest/gtest.h>

namespace velmar::window {
namespace {

using Request = EditorArguments::Request;

TEST(EditorArguments, OneFileHelpAndVersion)
{
    struct Case {
        std::vector<std::string> arguments;
        Request request;
        std::optional<std::string> file;
    };
    // Help wins over version and over a file, whichever comes first; after "--" every argument is
    // a file, and "-" alone is a file too.
    const Case cases[] = {
        {{}, Request::Open, std::nullopt},
        {{"/saves/game.sav"}, Request::Open, "/saves/game.sav"},
        {{"存档1.sav"}, Request::Open, "存档1.sav"},
        {{"-"}, Request::Open, "-"},
        {{"--", "--help"}, Request::Open, "--help"}, // a file whatever it looks like
        {{"--help"}, Request::Help, std::nullopt},
        {{"-h"}, Request::Help, std::nullopt},
        {{"game.sav", "-?"}, Request::Help, std::nullopt},
        {{"--version"}, Request::Version, std::nullopt},
        {{"-v"}, Request::Version, std::nullopt},
        {{"--version", "--help"}, Request::Help, std::nullopt},
    };
    for (const Case& each : cases) {
        const EditorArguments parsed = ParseEditorArguments(each.arguments);
        const std::string shown = each.arguments.empty() ? "(none)" : each.arguments.front();
        EXPECT_EQ(parsed.request, each.request) << shown;
        EXPECT_EQ(parsed.file, each.file) << shown;
        // Every request that is not a mistake exits with status 0.
        EXPECT_EQ(EditorExitStatus(parsed.request), 0) << shown;
    }
}

// An option it does not know or a second file is a mistake, whatever else
// is asked for: exit status 1, the mistake and the usage.
TEST(EditorArguments, MistakesExitWithOneAndSayWhat)
{
    // An unknown option is a mistake even beside --help; "--" makes no room for a second file; the
    // message counts every file given, three in the last case.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "velmar-editor: unknown option '--bogus'\n"},
        {{"--help", "--bogus"}, "velmar-editor: unknown option '--bogus'\n"},
        {{"-x", "game.sav"}, "velmar-editor: unknown option '-x'\n"},
        {{"a.sav", "b.sav"}, "velmar-editor: one save file at most, not 2\n"},
        {{"a.sav", "--", "b.sav"}, "velmar-editor: one save file at most, not 2\n"},
        {{"--version", "a.sav", "b.sav", "c.sav"}, "velmar-editor: one save file at most, not 3\n"},
    };
    for (const auto& [arguments, firstLine] : cases) {
        const EditorArguments parsed = ParseEditorArguments(arguments);
        EXPECT_EQ(parsed.request, Request::Mistake) << firstLine;
        EXPECT_EQ(EditorExitStatus(parsed.request), 1) << firstLine;
        // The mistake text is its single line followed by the full usage.
        EXPECT_EQ(EditorMistakeText(parsed), firstLine + EditorUsage());
    }
}

} // namespace
} // namespace velmar::window

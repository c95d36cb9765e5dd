#pragma once

#include "save/SaveContext.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmar::test {

using ByteVector = std::vector<std::uint8_t>;

// A path from the text the program takes (bytes on POSIX, UTF-8 on
// Windows) and back.
std::filesystem::path PathOf(const std::string& text);
std::string PathText(const std::filesystem::path& path);

// A private folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return PathText(path_ / PathOf(name)); }

private:
    std::filesystem::path path_;
};

// A private folder named by an environment variable (one of the program's
// per-user folders) while the object lives.
class FolderVariable {
public:
    explicit FolderVariable(const char* variable);
    ~FolderVariable();
    FolderVariable(const FolderVariable&) = delete;
    FolderVariable& operator=(const FolderVariable&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string variable_;
    std::optional<std::filesystem::path> previous_;
};

// The journals' folder: XDG_STATE_HOME.
class StateFolder : public FolderVariable {
public:
    StateFolder()
        : FolderVariable("XDG_STATE_HOME")
    {
    }
};

// The backups' and histories' folder: XDG_DATA_HOME.
class DataFolder : public FolderVariable {
public:
    DataFolder()
        : FolderVariable("XDG_DATA_HOME")
    {
    }
};

ByteVector ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes);

// The offsets at which two files of the same length differ.
std::vector<std::int64_t> ChangedOffsets(const ByteVector& before, const ByteVector& after);

// Little-endian helpers for building and checking fixtures.
void PutI32(ByteVector& bytes, std::int64_t at, std::int32_t value);
void PutU16(ByteVector& bytes, std::int64_t at, int value);
std::int32_t GetI32(const ByteVector& bytes, std::int64_t at);
int GetU16(const ByteVector& bytes, std::int64_t at);

// A save file on disk, made from bytes (the demo save unless given), and a
// context that has loaded it the way the editor does. What the context keeps
// of its edits (backups, history) goes into a folder beside the file.
class SaveFixture {
public:
    explicit SaveFixture(ByteVector bytes = {});

    const std::string& path() const { return path_; }
    SaveContext& save() { return save_; }
    const ByteVector& original() const { return original_; }
    ByteVector current() const { return ReadWholeFile(path_); }

    // Opens and loads the file: OpenSave, IsSaveFile, LoadRoster, LoadRulers.
    // Returns IsSaveFile's answer.
    bool load();

private:
    TempDir dir_;
    std::string path_;
    ByteVector original_;
    SaveContext save_;
};

// Opens and loads a save the way the editor does, through the given opener.
bool LoadWith(SaveContext& save, const std::string& path, const FileOpener& open = OpenExistingFile);

} // namespace velmar::test

/*
 * Gives the save tests a disposable place on disk and the means to fill and inspect it. TempDir
 * makes a uniquely named folder and deletes it, with everything inside, on destruction.
 * FolderVariable points an environment variable at its own TempDir and puts the old value back
 * afterwards. SaveFixture writes its bytes into a TempDir as game.sav and loads them through
 * LoadWith and OpenAndLoad, the path the editor takes. Path text becomes std::filesystem::path
 * only through PathOf, so non-ASCII names keep their bytes on both platforms.
 */
#include "support/SaveFixture.h"

#include "save/DemoSave.h"
#include "save/Encoding.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include "support/HeldFiles.h"

#include <windows.h>
#endif

namespace velmar::test {

// On Windows the string's bytes are taken as UTF-8 through std::u8string, since a narrow string
// would be read in the active code page; elsewhere the bytes reach the file system unchanged.
std::filesystem::path PathOf(const std::string& text)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

// The inverse of PathOf, so PathText(PathOf(s)) gives back the bytes of s.
std::string PathText(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.native();
#endif
}

TempDir::TempDir()
{
    std::random_device random;
    // create_directory returns false when the name already exists, so a clash just draws a new
    // random number; after 100 clashes the constructor throws and no object exists.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("velmar-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempDir::~TempDir()
{
    // Errors are swallowed because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// A variable of the environment as the platform layer reads it: on Windows
// the process's own (UTF-16) environment, not the C library's copy.
std::optional<std::filesystem::path> Variable(const std::string& name)
{
#ifdef _WIN32
    // Each byte of the name becomes one wchar_t, which spells the name correctly for ASCII names
    // such as the XDG ones used here.
    const std::wstring wide(name.begin(), name.end());
    wchar_t value[32768];
    // GetEnvironmentVariableW returns 0 for an unset variable and a length of 32768 or more when
    // the value would not fit the buffer; both count as no value.
    const DWORD length = GetEnvironmentVariableW(wide.c_str(), value, 32768);
    if (length == 0 || length >= 32768)
        return std::nullopt;
    return std::filesystem::path(std::wstring(value, length));
#else
    if (const char* value = std::getenv(name.c_str()))
        return std::filesystem::path(value);
    return std::nullopt;
#endif
}

// Sets the variable, or removes it for none.
void SetVariable(const std::string& name, const std::optional<std::filesystem::path>& value)
{
#ifdef _WIN32
    const std::wstring wide(name.begin(), name.end());
    SetEnvironmentVariableW(wide.c_str(), value ? value->c_str() : nullptr);
#else
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
#endif
}

} // namespace

// dir_ is built before these initializers because it is declared first, and previous_ is read
// before SetVariable runs, so the destructor can restore an unset variable as unset.
FolderVariable::FolderVariable(const char* variable)
    : variable_(variable)
    , previous_(Variable(variable))
{
    SetVariable(variable_, dir_.path());
}

FolderVariable::~FolderVariable()
{
    // Runs before dir_ is destroyed, so the variable stops naming the folder before the folder is
    // removed.
    SetVariable(variable_, previous_);
}

ByteVector ReadWholeFile(const std::string& path)
{
    std::ifstream in(PathOf(path), std::ios::binary);
#ifdef _WIN32
    // When the stream cannot open the file, ReadThroughHolder may still supply its bytes; only if
    // it gives none does the read throw.
    if (!in)
        if (std::optional<ByteVector> held = ReadThroughHolder(path))
            return *held;
#endif
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return ByteVector(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A length difference throws instead of comparing a prefix; an empty result means the files are
// equal byte for byte.
std::vector<std::int64_t> ChangedOffsets(const ByteVector& before, const ByteVector& after)
{
    if (before.size() != after.size())
        throw std::runtime_error("the file's length changed");
    std::vector<std::int64_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed.push_back(static_cast<std::int64_t>(i));
    return changed;
}

// No bounds check: the caller must keep at + 4 within bytes.size(), and at + 2 for PutU16.
void PutI32(ByteVector& bytes, std::int64_t at, std::int32_t value)
{
    const auto raw = EncodeRaw<4>(value);
    std::copy(raw.begin(), raw.end(), bytes.begin() + at);
}

void PutU16(ByteVector& bytes, std::int64_t at, int value)
{
    const auto raw = EncodeRaw<2>(value);
    std::copy(raw.begin(), raw.end(), bytes.begin() + at);
}

std::int32_t GetI32(const ByteVector& bytes, std::int64_t at)
{
    return DecodeI32(std::span<const std::uint8_t, 4>(bytes.data() + at, 4));
}

int GetU16(const ByteVector& bytes, std::int64_t at)
{
    return DecodeU16(std::span<const std::uint8_t, 2>(bytes.data() + at, 2));
}

// Members initialise in declaration order, dir_ first, so the folder exists before path_ is formed
// and the file is written; the default empty vector stands for the demo save.
SaveFixture::SaveFixture(ByteVector bytes)
    : path_(dir_.file("game.sav"))
    , original_(bytes.empty() ? BuildDemoSave() : std::move(bytes))
{
    WriteWholeFile(path_, original_);
    // Backups and histories go into a "kept" folder inside the same TempDir, so they vanish with
    // it.
    save_.keeping.files = KeptFilesIn(dir_.path() / "kept");
}

bool SaveFixture::load()
{
    return LoadWith(save_, path_);
}

bool LoadWith(SaveContext& save, const std::string& path, const FileOpener& open)
{
    return OpenAndLoad(save, PathOf(path), open);
}

} // namespace velmar::test

// A stand-in for the game: it reads and writes its save with the C
// library's stdio, as an old game does, so that the tests can play it
// beside the editor's window.
//
//   stand_in_game load SAVE                 reads the whole save; prints its length
//   stand_in_game in-place SAVE FROM [MS]   writes FROM's bytes over the save (r+b)
//   stand_in_game truncate SAVE FROM [MS]   cuts the save to nothing and writes FROM's bytes (wb)
//   stand_in_game rename SAVE FROM [MS]     writes FROM's bytes to SAVE.tmp and renames it over the save
//
// A write goes in pieces of 4096 bytes, MS milliseconds apart (none when
// not given), as a game writes its save field by field. Exit 0 on success,
// 1 when the save could not be opened, read or written (the reason on
// stderr), 2 for a wrong command line.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

bool ReadAll(const char* path, std::vector<char>& bytes)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    char piece[4096];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0)
        bytes.insert(bytes.end(), piece, piece + got);
    const bool ok = std::ferror(file) == 0;
    return std::fclose(file) == 0 && ok;
}

bool WriteAll(const char* path, const char* mode, const std::vector<char>& bytes, int pauseMs)
{
    std::FILE* file = std::fopen(path, mode);
    if (file == nullptr)
        return false;
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size(); at += 4096) {
        const std::size_t size = std::min<std::size_t>(4096, bytes.size() - at);
        ok = std::fwrite(bytes.data() + at, 1, size, file) == size && std::fflush(file) == 0;
        if (pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return std::fclose(file) == 0 && ok;
}

bool RenameOver(const std::string& from, const char* to)
{
#ifdef _WIN32
    // C's rename refuses an existing target on Windows.
    return MoveFileExA(from.c_str(), to, MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to) == 0;
#endif
}

int Fail(const char* what, const char* path)
{
    std::fprintf(stderr, "stand_in_game: %s %s: %s\n", what, path, std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const std::string command = argv[1];
    const char* save = argv[2];
    if (command == "load") {
        std::vector<char> bytes;
        if (!ReadAll(save, bytes))
            return Fail("cannot read", save);
        std::printf("%zu\n", bytes.size());
        return 0;
    }
    if (argc < 4)
        return 2;
    std::vector<char> bytes;
    if (!ReadAll(argv[3], bytes))
        return Fail("cannot read", argv[3]);
    const int pauseMs = argc > 4 ? std::atoi(argv[4]) : 0;
    if (command == "in-place")
        return WriteAll(save, "r+b", bytes, pauseMs) ? 0 : Fail("cannot write", save);
    if (command == "truncate")
        return WriteAll(save, "wb", bytes, pauseMs) ? 0 : Fail("cannot write", save);
    if (command == "rename") {
        const std::string temporary = std::string(save) + ".tmp";
        if (!WriteAll(temporary.c_str(), "wb", bytes, pauseMs))
            return Fail("cannot write", temporary.c_str());
        return RenameOver(temporary, save) ? 0 : Fail("cannot rename onto", save);
    }
    return 2;
}

/*
 * Names and finds the folder where a save's backups and history are kept, and stamps that folder
 * with the save's path and identity. SaveKeptName derives a folder name from the canonical path.
 * FindKeptFolder searches the save's kept files for a folder whose recorded identity and path
 * still lead to the open file, and RecordSavePath writes the two files that search reads.
 */
#include "save/KeptFolder.h"

#include "save/ByteCodec.h"
#include "save/Digest.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace velmar {

namespace {

using codec::AsBytes;

constexpr const char* pathFile = "path";
constexpr const char* identityFile = "identity";

std::string IdentityText(const FileIdentity& identity)
{
    return std::to_string(identity.device) + " " + std::to_string(identity.file) + "\n";
}

// A file's text without its final newline; a missing or empty file, or one whose last byte is not
// a newline, yields no text and so never matches.
std::optional<std::string> KeptText(KeptFiles& files, const std::string& name)
{
    const auto bytes = files.read(name);
    if (!bytes || bytes->empty() || bytes->back() != '\n')
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end() - 1);
}

} // namespace

std::string SaveKeptName(const std::string& canonicalPath)
{
    // A readable part for the player who looks into the folder, and the
    // digest of the whole path.
    std::string readable;
    const std::size_t slash = canonicalPath.find_last_of("/\\");
    // Only the part after the last slash of either kind is kept readable, up to 40 characters,
    // with any character outside letters, digits, '.', '-' and '_' turned into '_'. For example,
    // "C:\Saves\My Game.sav" gives "My_Game.sav-" followed by 16 hex digits of the whole path's
    // digest.
    for (const char c : canonicalPath.substr(slash == std::string::npos ? 0 : slash + 1)) {
        if (readable.size() == 40)
            break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '-' || c == '_';
        readable += plain ? c : '_';
    }
    // Sixteen zero-padded hex digits and the terminator.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Digest(AsBytes(canonicalPath))));
    return readable + "-" + digest;
}

KeptFiles& KeptFilesOf(SaveContext& save)
{
    if (!save.keeping.files)
        save.keeping.files = UserKeptFiles();
    return *save.keeping.files;
}

std::string KeptFolderOf(const SaveContext& save)
{
    return save.keptFolder.empty() ? SaveKeptName(save.canonicalPath) : save.keptFolder;
}

std::string FindKeptFolder(SaveContext& save)
{
    const std::string own = SaveKeptName(save.canonicalPath);
    if (!save.file)
        return own;
    FileAccess& file = *save.file;
    const std::string identity = IdentityText(file.identity()); // the save's own errors stop the open
    const bool ignoreCase = file.namesIgnoreCase();
    try {
        KeptFiles& files = KeptFilesOf(save);
        const auto recordedPath = [&](const std::string& folder) { return KeptText(files, folder + "/" + pathFile); };
        // The identity alone could be a removed file's, taken by a new one.
        const auto sameFile = [&](const std::string& folder) {
            // KeptText drops the newline, so the identity is compared without its own newline too.
            if (KeptText(files, folder + "/" + identityFile) != identity.substr(0, identity.size() - 1))
                return false;
            const auto path = recordedPath(folder);
            if (!path)
                return false;
            if (SamePath(*path, save.canonicalPath, ignoreCase))
                return true;
            // A folder recorded under another name still counts when the file now at that recorded
            // path has this identity.
            const std::optional<FileIdentity> there = IdentityAt(*path);
            return there && IdentityText(*there) == identity;
        };
        // Preference order: the derived folder when it matches by identity; then any other folder
        // that matches by identity; then the first folder whose recorded path is this path, with
        // the derived folder ahead of the others; then the derived name.
        if (sameFile(own))
            return own;
        std::string byPath;
        if (const auto path = recordedPath(own); path && SamePath(*path, save.canonicalPath, ignoreCase))
            byPath = own;
        for (const std::string& folder : files.names("")) {
            if (folder == own)
                continue;
            if (sameFile(folder))
                return folder;
            if (const auto path = recordedPath(folder);
                byPath.empty() && path && SamePath(*path, save.canonicalPath, ignoreCase))
                byPath = folder;
        }
        return byPath.empty() ? own : byPath;
    } catch (const FileError&) {
        return own; // what cannot be read is met again when it is used
    }
}

void RecordSavePath(SaveContext& save)
{
    KeptFiles& files = KeptFilesOf(save);
    // create refuses a name that exists, so a path or identity already recorded is left unchanged;
    // the identity is written only while a file is open.
    files.create(KeptFolderOf(save) + "/" + pathFile, AsBytes(save.canonicalPath + "\n"));
    if (save.file)
        files.create(KeptFolderOf(save) + "/" + identityFile, AsBytes(IdentityText(save.file->identity())));
}

std::int64_t KeepingTime(const SaveContext& save)
{
    return save.keeping.clock ? save.keeping.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace velmar

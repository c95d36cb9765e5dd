/*
 * Checks the texts the window shows when a file operation fails. FileErrorText builds a header,
 * the path (or a header without one when the path is empty), then a reason: a category chosen from
 * the error's code, followed in parentheses by the system's text for that code or the layer's own
 * reason. On POSIX the system's C-locale text is compared whole; on Windows only the category is
 * fixed and Expected rebuilds the parenthesised part from the error itself. The other tests cover
 * escaping, a real refusal from OpenSave, outcome suffixes, refused opens, another writer's
 * changes and other failures.
 */
#include "save/Transaction.h"
#include "window/FileErrorText.h"

#include "platform/SystemErrors.h"
#include "save/SaveContext.h"
#include "support/SaveFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

namespace velmar::window {
namespace {

struct ReasonCase {
    int code;
    // The file layer's reason, shown in the parentheses only when the code gives no system text,
    // as the case with code 0 shows.
    std::string layerReason;
    std::string shown; // the reason without the system's text
};

#ifndef _WIN32
// The expected system texts are the C locale's, which no machine translates:
// the box shows them whatever locale the editor runs in.
TEST(FileErrorText, ReasonFromTheCode)
{
    // Several codes share a category (EACCES and EPERM, ENOSPC and EDQUOT) and differ only in the
    // parenthesised text; the EWOULDBLOCK case shows the layer's reason is dropped once the code
    // picks a category.
    const ReasonCase cases[] = {
        {EWOULDBLOCK, "the file is in use by another program",
         "文件正被另一个程序使用（Resource temporarily unavailable）"},
        {EACCES, "cannot open: x", "没有读写这个文件的权限（Permission denied）"},
        {EPERM, "cannot open: x", "没有读写这个文件的权限（Operation not permitted）"},
        {ENOENT, "cannot open: x", "找不到这个文件（No such file or directory）"},
        {EISDIR, "cannot open: x", "这是一个文件夹，不是文件（Is a directory）"},
        {notRegularFileError, "not a regular file", "这不是一个普通文件（not a regular file）"},
        {ENAMETOOLONG, "x", "文件名太长（File name too long）"},
        {EROFS, "cannot write: x", "文件所在的文件系统是只读的（Read-only file system）"},
        {ENOSPC, "cannot write: x", "磁盘空间已满（No space left on device）"},
        {EDQUOT, "cannot write: x", "磁盘空间已满（Disk quota exceeded）"},
        {EIO, "cannot read: x", "读写磁盘时出错（Input/output error）"},
        {EBADF, "the file is not open", "文件读写未能完成（Bad file descriptor）"},
        {0, "refused a write past the end of the file", "文件读写未能完成（refused a write past the end of the file）"},
    };
    for (const ReasonCase& c : cases) {
        const FileError error("/saves/游戏.sav", c.layerReason, c.code);
        // Streaming the code names the failing case, since every case checks the same path.
        EXPECT_EQ(FileErrorText(error), "无法读写文件：\n/saves/游戏.sav\n原因：" + c.shown) << c.code;
    }
}
#else
std::string Expected(const FileError& error, const std::string& reason)
{
    // A positive system code adds the system's text; otherwise the layer's reason, so code 0 with
    // "refused a write past the end of the file" ends in that phrase within the parentheses.
    return "无法读写文件：\n/saves/游戏.sav\n原因：" + reason + "（"
        + (error.systemError() > 0 ? error.systemText() : error.reason()) + "）";
}

// Wine's and Windows' texts for the codes differ: the reason is checked, and
// that the system's text follows it.
TEST(FileErrorText, ReasonFromTheCode)
{
    const ReasonCase cases[] = {
        {ERROR_SHARING_VIOLATION, "x", "文件正被另一个程序使用"},
        {ERROR_LOCK_VIOLATION, "x", "文件正被另一个程序使用"},
        {ERROR_ACCESS_DENIED, "x", "没有读写这个文件的权限"},
        {ERROR_FILE_NOT_FOUND, "x", "找不到这个文件"},
        {ERROR_PATH_NOT_FOUND, "x", "找不到这个文件"},
        {ERROR_DIRECTORY, "x", "这是一个文件夹，不是文件"},
        {notRegularFileError, "not a regular file", "这不是一个普通文件"},
        {ERROR_FILENAME_EXCED_RANGE, "x", "文件名太长"},
        {ERROR_WRITE_PROTECT, "x", "文件所在的磁盘是写保护的"},
        {ERROR_DISK_FULL, "x", "磁盘空间已满"},
        {ERROR_HANDLE_DISK_FULL, "x", "磁盘空间已满"},
        {ERROR_CRC, "x", "读写磁盘时出错"},
        {ERROR_IO_DEVICE, "x", "读写磁盘时出错"},
        {ERROR_INVALID_HANDLE, "x", "文件读写未能完成"},
        {0, "refused a write past the end of the file", "文件读写未能完成"},
    };
    for (const ReasonCase& c : cases) {
        const FileError error("/saves/游戏.sav", c.layerReason, c.code);
        EXPECT_EQ(FileErrorText(error), Expected(error, c.shown)) << c.code;
    }
}
#endif

TEST(FileErrorText, ErrorWithoutAFileSaysSo)
{
    // An empty path switches to the header that names no file and omits the path line.
    const FileError error({}, "no save file is open");
    EXPECT_EQ(FileErrorText(error), "无法读写存档文件。\n原因：文件读写未能完成（no save file is open）");
    // With neither code nor reason, FileErrorReason gives the bare category with no parentheses.
    EXPECT_EQ(FileErrorReason(FileError({}, "")), "文件读写未能完成");
}

// The path is shown with what does not decode escaped, the layer's text
// with what is not UTF-8 replaced.
TEST(FileErrorText, PathAndReasonAreShownAsText)
{
    // Expected: the path's undecodable bytes appear as literal \x escapes, while the reason's
    // stray byte becomes U+FFFD.
    const FileError error("/saves/\xb4\xf3.sav", "bad \xff byte");
    EXPECT_EQ(FileErrorText(error), "无法读写文件：\n/saves/\\xb4\\xf3.sav\n原因：文件读写未能完成（bad \uFFFD byte）");
}

// What the real file layer refuses reaches the text with its reason, by the
// code the layer gives.
TEST(FileErrorText, TheFileLayersRefusalIsNamed)
{
    // The file is never written, so OpenSave has to throw, and reaching FAIL means it did not.
    const test::TempDir dir;
    const std::string path = dir.file("missing.sav");
    SaveContext save;
    try {
        OpenSave(save, test::PathOf(path));
        FAIL() << "a missing file opened";
    } catch (const FileError& error) {
        // The code is checked by its kind rather than its value, so the test holds on both
        // systems.
        EXPECT_EQ(ClassifySystemError(error.systemError()), SystemErrorKind::NotFound) << error.systemError();
        const std::string text = FileErrorText(error);
        // An rfind from position 0 that returns 0 is a starts-with test.
        EXPECT_EQ(text.rfind("无法读写文件：\n", 0), 0U) << text;
        EXPECT_NE(text.find("missing.sav\n原因：找不到这个文件（"), std::string::npos) << text;
    }
}

// An edit that another program's write overtook, or that the file system
// lost, says what the save holds now.
TEST(FileErrorText, AnEditTheFileDidNotTakeIsSaidSo)
{
    EXPECT_EQ(FileErrorReason(FileError("/saves/a.sav", "written meanwhile", writtenMeanwhileError)),
              "另一个程序在写入这次修改时写了存档，存档中是那个程序写入的内容，没有这次修改（written meanwhile）");
    // An empty layer reason leaves the category alone, with no parentheses.
    EXPECT_EQ(FileErrorReason(FileError("/saves/a.sav", "", writeLostError)), "文件系统没有保存写入的内容");
}

TEST(FileErrorText, WhatAnEditLeftIsSaid)
{
    // Each non-empty outcome begins with a newline, so it lands as its own line after the reason.
    EXPECT_EQ(OutcomeText(SaveOutcome::NotAnEdit), "");
    EXPECT_EQ(OutcomeText(SaveOutcome::Unchanged), "\n存档没有被修改。");
    EXPECT_EQ(OutcomeText(SaveOutcome::RestorePending), "\n存档可能只写入了一部分，下次打开时会恢复到修改之前。");
    FileError error("", "x");
    error.setOutcome(SaveOutcome::Unchanged);
    EXPECT_EQ(FileErrorText(error), "无法读写存档文件。\n原因：文件读写未能完成（x）\n存档没有被修改。");
}

TEST(FileErrorText, RefusedOpensNameTheJournal)
{
    // A needs-writable refusal names only the journal; a mismatch adds the discard command with
    // the save path quoted, escapes the journal path like a file path, and ends with the backup to
    // restore from or a line saying there is none.
    EXPECT_EQ(OpenRefusedText(OpenRefused(OpenRefused::Reason::NeedsWritableOpen, "/s/a.sav", "/j/a.journal")),
              "上次的修改没有完成，要恢复存档必须以可写方式打开它。\n没有写入任何内容。\n日志文件：/j/a.journal");
    EXPECT_EQ(OpenRefusedText(OpenRefused(OpenRefused::Reason::JournalDoesNotMatch, "/s/a.sav", "/j/\xb4.journal")),
              "上次的修改没有完成，但存档中的内容既不是修改前的，也不是修改后的。\n没有写入任何内容。"
              "用命令 velmar-sav recover --discard \"/s/a.sav\" 删除日志文件后再打开存档，看到的就是存档现在的内容："
              "\n/j/\\xb4.journal\n"
              "这个存档没有可以恢复的备份。");
    EXPECT_EQ(OpenRefusedText(OpenRefused(OpenRefused::Reason::JournalDoesNotMatch, "/s/a.sav", "/j/a.journal",
                                          "/k/backups/20240501-134506.sav")),
              "上次的修改没有完成，但存档中的内容既不是修改前的，也不是修改后的。\n没有写入任何内容。"
              "用命令 velmar-sav recover --discard \"/s/a.sav\" 删除日志文件后再打开存档，看到的就是存档现在的内容："
              "\n/j/a.journal\n"
              "修改之前的存档可以从这个备份恢复：\n/k/backups/20240501-134506.sav");
}

TEST(FileErrorText, AnotherWriterSaysWhatTheSaveHolds)
{
    using Left = WrittenMeanwhile::EditLeft;
    const std::vector<ByteRun> edited{{100, 4}};
    // The third argument picks the roster line: true says it is sound, false points to the repair
    // command, nullopt leaves the line out.
    EXPECT_EQ(WrittenMeanwhileText(WrittenMeanwhile("/s/a.sav", {Left::None, {}}, true)),
              "另一个程序在写入这次修改时也写了存档：\n/s/a.sav\n存档中是那个程序写入的内容，没有这次修改。\n"
              "存档的武将名单没有问题。\n请重新打开存档。");
    // Part or Whole with edited runs adds the line about the other program's content being
    // overwritten.
    EXPECT_EQ(
        WrittenMeanwhileText(WrittenMeanwhile("/s/a.sav", {Left::Part, edited}, false)),
        "另一个程序在写入这次修改时也写了存档：\n/s/a.sav\n存档中是那个程序写入的内容，只留下了这次修改的一部分。\n"
        "这次修改写入的地方，那个程序同时写入的内容可能被这次修改覆盖了。\n"
        "存档的武将名单有问题，可以用窗口菜单中的“修复存档”修复。\n请重新打开存档。");
    EXPECT_EQ(WrittenMeanwhileText(WrittenMeanwhile("/s/a.sav", {Left::Whole, edited}, std::nullopt)),
              "另一个程序在写入这次修改时也写了存档：\n/s/"
              "a.sav\n存档中有这次修改，也有那个程序写入的内容。\n"
              "这次修改写入的地方，那个程序同时写入的内容可能被这次修改覆盖了。\n请重新打开存档。");
}

TEST(FileErrorText, OtherFailuresShowTheirText)
{
    // FailureText puts the exception's what() after the header and a newline, unchanged, UTF-8
    // included.
    EXPECT_EQ(FailureText(std::runtime_error("out of memory")), "操作未能完成：\nout of memory");
    EXPECT_EQ(FailureText(std::runtime_error("存档")), "操作未能完成：\n存档");
}

} // namespace
} // namespace velmar::window

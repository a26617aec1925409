// What a user reads for each errno: a known cause in its own words, and
// anything else as an I/O error whose number is none of the codes the
// program names or uses for something else.

#include <gtest/gtest.h>

#include <cerrno>

#include "conversion/FileError.h"

namespace kernmark {
namespace {

TEST(FileError, EachErrnoReadsAsItsOwnError) {
    const struct {
        int errnoValue;
        const char* message;
    } cases[] = {
        {ENOENT, "ファイルが見つかりません"},
        {ENOTDIR, "ファイル名の指定が間違っています"},
        {ENAMETOOLONG, "ファイル名の指定が間違っています"},
        {EMFILE, "オープンしたファイルが多すぎます"},
        {ENFILE, "オープンしたファイルが多すぎます"},
        {EACCES, "ファイルへのアクセスが拒否されました"},
        {EPERM, "ファイルへのアクセスが拒否されました"},
        {EROFS, "ファイルへのアクセスが拒否されました"},
        {EISDIR, "ファイルへのアクセスが拒否されました"},
        {ENOSPC, "I/O エラー (112)"},
        {EDQUOT, "I/O エラー (112)"},
        // Unmapped errnos whose numbers are codes with a meaning of their own.
        {EIO, "I/O エラー (1005)"},          // 5: a refused access
        {EPIPE, "I/O エラー (1032)"},        // 32: a file another program holds
        {ENETDOWN, "I/O エラー (1100)"},     // 100: read past the end
        {ENETUNREACH, "I/O エラー (1101)"},  // 101: disk full
        {ENOBUFS, "I/O エラー (1105)"},      // 105: no standard output
        {EISCONN, "I/O エラー (1106)"},      // 106: not a number
        {EHOSTDOWN, "I/O エラー (1112)"},    // 112: disk full
        {EFBIG, "I/O エラー (1027)"},
        {ESTALE, "I/O エラー (1116)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(FileErrorMessage(FileErrorCode(c.errnoValue)), c.message);
    }
}

}  // namespace
}  // namespace kernmark

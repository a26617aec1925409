/*
 * Turns a failed system call's errno into a thrown error in two steps: errno to numeric code, then
 * code to the text the user reads.
 */
#include "FileError.h"

#include <cerrno>

#include "geometry/RunError.h"

namespace kernmark {

std::string FileErrorMessage(int code) {
    switch (code) {
        case 2: return "ファイルが見つかりません";
        case 3: return "ファイル名の指定が間違っています";
        case 4: return "オープンしたファイルが多すぎます";
        case 5: return "ファイルへのアクセスが拒否されました";
        case 100: return "ファイルの末尾以降を読み込みました";
        case 101: return "ディスクがいっぱいです";
        case 106: return "入力値が数値ではありません";
        // Also takes 112, FileErrorCode's result for a full disk, which therefore reads "I/O エラー
        // (112)".
        default: return "I/O エラー (" + std::to_string(code) + ")";
    }
}

int FileErrorCode(int errnoValue) {
    switch (errnoValue) {
        case ENOENT: return 2;
        case ENOTDIR:
        case EINVAL:
        case ENAMETOOLONG: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return 5;
        case ENOSPC:
        case EDQUOT: return 112;  // the disk-full code users know from the original platform
        // On Linux EFBIG is 27, so it becomes 1027 and gets the numbered default text.
        default: return kUnmappedErrnoBase + errnoValue;
    }
}

void RaiseFileError(int code) { throw RunError(FileErrorMessage(code)); }

void RaiseFileErrorFromErrno(int errnoValue) { RaiseFileError(FileErrorCode(errnoValue)); }

// The path travels beside the message, not in it; handlers catching RunError by reference still
// catch this type.
void RaiseFileCreationErrorFromErrno(int errnoValue, const std::string& path) {
    throw FileCreationError(FileErrorMessage(FileErrorCode(errnoValue)), path);
}

}  // namespace kernmark

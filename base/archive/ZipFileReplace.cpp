/*
 * Builds the archive in the aside file that ReplaceFile supplies, and turns the writer's result
 * codes into the error_code that tells ReplaceFile whether the archive succeeded.
 */
#include "ZipFileReplace.h"

#include <cerrno>
#include <system_error>

#include "ZipFile.h"

namespace {

// An errno of 0 becomes EIO, since an error_code of 0 would read as success.
std::error_code SystemError(int error) { return std::error_code(error != 0 ? error : EIO, std::generic_category()); }

}  // namespace

FileReplaceResult ReplaceFileWithZip(const std::filesystem::path& target, const std::function<int(ZipFile_S* zip)>& fill,
                                     int* status) {
  if (status) *status = kZipOk;
  return ReplaceFile(target, [&](const std::filesystem::path& aside) {
    errno = 0;
    ZipFile_S* zip = nullptr;
    if (ZipCreateFile(&zip, aside.u16string().c_str(), nullptr) != kZipOk) return SystemError(errno);
    int result = fill(zip);
    // Saved before ZipClose, whose own calls may change errno.
    int error = errno;
    const int closed = ZipClose(zip);
    // The close gives the reason of a failed write, which later reads may have overwritten.
    if (result == kZipOk || closed == kZipWriteFailed) error = errno;
    if (result == kZipOk) result = closed;
    if (status) *status = result;
    if (result == kZipOk) return std::error_code();
    return result == kZipWriteFailed ? SystemError(error) : std::make_error_code(std::errc::io_error);
  });
}

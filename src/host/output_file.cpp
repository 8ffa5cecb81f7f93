// output_file.cpp: see output_file.h.
#include "host/output_file.h"

#include <errno.h>
#include <string.h>

#include "platform/user_files.h"

std::string OutputFile::failure(const std::string& reason) const
{
    return "cannot write " + finalPath + ": " + reason;
}

bool OutputFile::open(const std::string& path, std::string& error)
{
    // Must come before the paths change: a file still open is closed and its part removed under
    // the old partPath.
    discard();
    finalPath = path;
    partPath = path + ".part";
    std::string reason;
    file = openFileForWriting(partPath, reason);
    if (!file) {
        error = failure(reason);
        return false;
    }
    // An error kept from an earlier file would make write skip everything in this one.
    writeError = 0;
    return true;
}

void OutputFile::write(const void* data, size_t length)
{
    // After the first failure nothing more is written. EIO stands in for an errno of 0, which
    // would read as no error.
    if (file && writeError == 0 && length > 0 && fwrite(data, 1, length, file) != length)
        writeError = errno ? errno : EIO;
}

void OutputFile::writeAt(long offset, const void* data, size_t length)
{
    if (!file || writeError != 0)
        return;
    // Remembered so that appends carry on at the end: with 100 bytes written, writeAt(4, data, 4)
    // returns to 100.
    const long end = ftell(file);
    if (end < 0 || fseek(file, offset, SEEK_SET) != 0) {
        writeError = errno ? errno : EIO;
        return;
    }
    write(data, length);
    if (fseek(file, end, SEEK_SET) != 0 && writeError == 0)
        writeError = errno ? errno : EIO;
}

bool OutputFile::flush(std::string& error)
{
    if (file && writeError == 0 && fflush(file) != 0)
        writeError = errno ? errno : EIO;
    if (writeError != 0) {
        error = failure(strerror(writeError));
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error)
{
    if (!file)
        return true;
    // Brings up any error kept by write or writeAt; the file is closed below either way.
    bool ok = flush(error);
    // Buffered bytes reach the disk at the close, so it can fail as a write does.
    if (fclose(file) != 0 && ok) {
        error = failure(strerror(errno ? errno : EIO));
        ok = false;
    }
    file = nullptr;
    std::string reason;
    // Skipped after a failure, so whatever stood at finalPath stays.
    if (ok && !moveFileOver(partPath, finalPath, reason)) {
        error = failure(reason);
        ok = false;
    }
    if (!ok)
        removeFile(partPath);
    return ok;
}

void OutputFile::discard()
{
    // After commit file is null, so the destructor does nothing.
    if (!file)
        return;
    fclose(file);
    file = nullptr;
    removeFile(partPath);
}

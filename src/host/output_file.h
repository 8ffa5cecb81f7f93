// output_file.h: a file the host writes for a run, complete or not there at all.
//
// It is written as FILE.part beside its final place and moved there in one step once whole,
// so that FILE is never seen half-written: a run that fails removes the part file, one that
// crashes leaves it (a recording's part is then a valid prefix of the recording).
#ifndef TESSIVAL_OUTPUT_FILE_H
#define TESSIVAL_OUTPUT_FILE_H

#include <stddef.h>
#include <stdio.h>

#include <string>

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { discard(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates FILE.part; false, with error naming FILE and the reason, when it cannot.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return file != nullptr; }
    const std::string& path() const { return finalPath; }
    // Appends; an error is kept and told by flush and commit.
    void write(const void* data, size_t length);
    void write(const std::string& text) { write(text.data(), text.size()); }
    // Overwrites bytes already written, at offset.
    void writeAt(long offset, const void* data, size_t length);
    // Hands the written bytes to the system, so that a crash keeps them; false with error.
    bool flush(std::string& error);
    FILE* stream() { return file; }
    // Closes the file and moves it into place; false, with error, when that failed (the part
    // file is then removed).
    bool commit(std::string& error);
    // Closes and removes the part file; nothing when none is open.
    void discard();

private:
    std::string failure(const std::string& reason) const;

    std::string finalPath, partPath;
    FILE* file = nullptr;
    int writeError = 0;  // errno of the first failed write
};

#endif

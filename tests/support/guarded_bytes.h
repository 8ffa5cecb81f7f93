// guarded_bytes.h: a copy of some bytes that ends right before a page the process may not
// touch, so that code reading even one byte past their end faults at once, in a plain build as
// well as under AddressSanitizer.
#ifndef TESSIVAL_GUARDED_BYTES_H
#define TESSIVAL_GUARDED_BYTES_H

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

class GuardedBytes {
public:
    explicit GuardedBytes(const std::string& bytes) : length(bytes.size())
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t dataPages = (length + page - 1) / page;
        mapped = (dataPages + 1) * page;
        void* base = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            abort();
        start = static_cast<char*>(base);
        if (mprotect(start + dataPages * page, page, PROT_NONE) != 0)
            abort();
        bytes.copy(start + dataPages * page - length, length);
    }
    ~GuardedBytes() { munmap(start, mapped); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    // The first byte; the last one sits at the very end of a readable page.
    char* data() const { return start + mapped - static_cast<size_t>(sysconf(_SC_PAGESIZE)) - length; }
    size_t size() const { return length; }

private:
    size_t length;
    size_t mapped = 0;
    char* start = nullptr;
};

#endif

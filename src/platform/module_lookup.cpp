// module_lookup.cpp: the cleaning of LD_LIBRARY_PATH declared in module_lookup.h.
#include "platform/module_lookup.h"

namespace {

// The name must end the element or be followed by '/': "$ORIGIN/lib" matches, "$ORIGINAL" does
// not.
bool startsWithOrigin(const std::string& element)
{
    for (const char* origin : {"$ORIGIN", "${ORIGIN}"}) {
        const std::string prefix = origin;
        if (element.compare(0, prefix.size(), prefix) == 0 &&
            (element.size() == prefix.size() || element[prefix.size()] == '/'))
            return true;
    }
    return false;
}

}  // namespace

std::string cleanLibraryPath(const std::string& value)
{
    std::string clean;
    size_t start = 0;
    // With <=, an empty element after a final separator is visited too, and dropped like the
    // others. "/x::lib;/y" splits into "/x", "", "lib" and "/y" and gives "/x:/y".
    while (start <= value.size()) {
        size_t end = value.find_first_of(":;", start);
        if (end == std::string::npos)
            end = value.size();
        const std::string element = value.substr(start, end - start);
        if (!element.empty() && (element[0] == '/' || startsWithOrigin(element))) {
            if (!clean.empty())
                clean += ':';
            clean += element;
        }
        start = end + 1;
    }
    return clean;
}

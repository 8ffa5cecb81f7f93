// LD_LIBRARY_PATH cleaned of every element the loader would read as the current directory or
// relative to it.
#include <gtest/gtest.h>

#include "platform/module_lookup.h"

namespace {

TEST(CleanLibraryPath, DropsEmptyAndRelativeElementsAndKeepsTheOrderOfTheRest)
{
    struct Case {
        const char* value;
        const char* clean;
    } cases[] = {
        {"", ""},
        {"/x", "/x"},
        {"/x:/y", "/x:/y"},
        {":/x", "/x"},
        {"/x:", "/x"},
        {"/x::/y", "/x:/y"},
        {":", ""},
        {"::", ""},
        {".", ""},
        {"./", ""},
        {"lib", ""},
        {"lib:/x", "/x"},
        {"/x:..:/y/../z", "/x:/y/../z"},
        {"/x;/y", "/x:/y"},
        {"/x;", "/x"},
        {";lib;/y", "/y"},
        {"$ORIGIN", "$ORIGIN"},
        {"$ORIGIN/../lib/tessival:/x", "$ORIGIN/../lib/tessival:/x"},
        {"${ORIGIN}/lib", "${ORIGIN}/lib"},
        {"$ORIGINAL", ""},
        {"$LIB:$PLATFORM/x", ""},
        {"~/lib", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cleanLibraryPath(c.value), c.clean) << "LD_LIBRARY_PATH=" << c.value;
        // The host starts again with the result; it must then find nothing more to clean.
        EXPECT_EQ(cleanLibraryPath(c.clean), c.clean) << "LD_LIBRARY_PATH=" << c.value;
    }
}

}  // namespace

// The GTK message dialog driven through recording stand-ins for the GTK calls it makes: the
// exact text GTK receives and how (always the "%s" format with the text as its argument, so
// nothing in the text is read as a directive or as markup), the text repaired to UTF-8, the
// label wrapped by word and character within a width and moved into a scrolled window of a
// bounded height, and standard error without a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdarg.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "call_log.h"
#include "guarded_bytes.h"
#include "tessival/game_stub.h"
#include "platform/gtk_dialog.h"

namespace {

using ::testing::ElementsAre;

// Stand-in widgets: only their addresses are used.
int dialogWidget, areaWidget, labelWidget, scrollerWidget;
// A one-node list whose data is the label, with no next and no previous node, so a walk over the
// message area's children meets the label and stops. It has static storage: listFree must record
// the call and not release it.
GList messageAreaChildren = {&labelWidget, nullptr, nullptr};
// What initCheck answers. SetUp puts it back to true, so a case that wants no display has to clear
// it after calling SetUp.
bool displayPresent = true;

// Turns an address back into a readable name by comparing pointers, without reading through them.
// A pointer to anything else, null included, becomes "?", so a call made on the wrong widget shows
// up as a mismatch in the log instead of a crash.
const char* widgetName(const void* widget)
{
    return widget == &dialogWidget     ? "dialog"
           : widget == &areaWidget     ? "area"
           : widget == &labelWidget    ? "label"
           : widget == &scrollerWidget ? "scroller"
                                       : "?";
}

// Ignores the argument pointers, since showGtkMessage has no command line to offer, and answers
// from displayPresent. The call is logged even when the answer is no.
gboolean initCheck(int*, char***)
{
    logCall("initCheck");
    return displayPresent;
}

// Records the format and, when it is "%s", its one argument. Any other format is recorded
// as it came and not expanded: a text used as the format would show in the record, not run.
GtkWidget* messageDialogNew(GtkWindow* parent, GtkDialogFlags flags, GtkMessageType type, GtkButtonsType buttons,
                            const gchar* format, ...)
{
    // Flags, type and buttons go in as plain numbers. The tests expect 1, 3 and 1, which in GTK
    // are a modal dialog, an error message and a single OK button. The parent is reduced to
    // "parent" or "null".
    std::string line = "messageDialogNew(" + std::string(parent ? "parent" : "null") + "," + std::to_string(flags) +
                       "," + std::to_string(type) + "," + std::to_string(buttons) + "," + (format ? format : "null");
    // The variable argument is read only for an exact "%s", because reading an argument that was
    // not passed, or one of another type, is undefined behaviour.
    if (format && strcmp(format, "%s") == 0) {
        va_list args;
        va_start(args, format);
        // Appending a const char* copies up to its NUL, so the text handed to GTK must be
        // terminated even when the caller's buffer of errorTextSize bytes is not.
        line += std::string(",") + va_arg(args, const char*);
        va_end(args);
    }
    logCall(line + ")");
    // The address of an int serves as the widget handle. That works as long as nobody reads
    // through it; every later call must pass this same pointer for widgetName to answer "dialog".
    return reinterpret_cast<GtkWidget*>(&dialogWidget);
}

void windowSetTitle(GtkWindow* window, const gchar* title)
{
    logCall(std::string("windowSetTitle(") + widgetName(window) + "," + title + ")");
}

GtkWidget* messageDialogGetMessageArea(GtkMessageDialog* dialog)
{
    logCall(std::string("messageDialogGetMessageArea(") + widgetName(dialog) + ")");
    return reinterpret_cast<GtkWidget*>(&areaWidget);
}

// GTK gives the caller a newly made list here that the caller must free. This one lends the static
// node instead, and the matching listFree call in the log shows that the caller kept its side.
GList* containerGetChildren(GtkContainer* container)
{
    logCall(std::string("containerGetChildren(") + widgetName(container) + ")");
    return &messageAreaChildren;
}

void listFree(GList* list)
{
    // Compares the node itself, so freeing null or anything other than the list
    // containerGetChildren returned is logged with "?" and fails the comparison.
    logCall(list == &messageAreaChildren ? "listFree(children)" : "listFree(?)");
}

void labelSetLineWrap(GtkLabel* label, gboolean wrap)
{
    logCall(std::string("labelSetLineWrap(") + widgetName(label) + "," + std::to_string(wrap) + ")");
}

void labelSetLineWrapMode(GtkLabel* label, PangoWrapMode mode)
{
    // The one mode the tests expect is spelled out; another mode would appear as its number, which
    // tells the reader of a failure what came instead.
    logCall(std::string("labelSetLineWrapMode(") + widgetName(label) + "," +
            (mode == PANGO_WRAP_WORD_CHAR ? "word-char" : std::to_string(mode)) + ")");
}

void labelSetMaxWidthChars(GtkLabel* label, gint chars)
{
    logCall(std::string("labelSetMaxWidthChars(") + widgetName(label) + "," + std::to_string(chars) + ")");
}

// The monitors the stand-in display has: a primary one, or only a first one, or none.
int displayDefault, primaryMonitor, firstMonitor;
// SetUp leaves these two and workareaHeight alone. A test that changes them must put them back, or
// the next test would find another monitor than it expects.
bool hasPrimary = true, hasFirst = true;
// Half of it, 370, is the height limit the first test expects.
int workareaHeight = 740;

// Not logged, so the expected call lists start their monitor part with the primary monitor; that
// call in turn checks that it got this display.
GdkDisplay* displayGetDefault()
{
    return reinterpret_cast<GdkDisplay*>(&displayDefault);
}

GdkMonitor* displayGetPrimaryMonitor(GdkDisplay* display)
{
    logCall(display == reinterpret_cast<GdkDisplay*>(&displayDefault) ? "primaryMonitor" : "primaryMonitor(?)");
    return hasPrimary ? reinterpret_cast<GdkMonitor*>(&primaryMonitor) : nullptr;
}

// The display is not checked here, but the number is logged: the fallback must ask for monitor 0.
GdkMonitor* displayGetMonitor(GdkDisplay*, int number)
{
    logCall("monitor(" + std::to_string(number) + ")");
    return hasFirst ? reinterpret_cast<GdkMonitor*>(&firstMonitor) : nullptr;
}

void monitorGetWorkarea(GdkMonitor* monitor, GdkRectangle* area)
{
    // Any monitor that is not the primary one is logged as the first. The area written below
    // starts at y 24, so a limit computed from the bottom edge would differ: (24 + 740) / 2 is
    // 382, not 370.
    logCall(monitor == reinterpret_cast<GdkMonitor*>(&primaryMonitor) ? "workarea(primary)" : "workarea(first)");
    *area = GdkRectangle{0, 24, 1280, workareaHeight};
}

GtkWidget* scrolledWindowNew(GtkAdjustment* h, GtkAdjustment* v)
{
    // Null adjustments let GTK create its own; if either one is given, the log says so.
    logCall(std::string("scrolledWindowNew(") + (h || v ? "adjustments" : "null") + ")");
    return reinterpret_cast<GtkWidget*>(&scrollerWidget);
}

void scrolledWindowSetPolicy(GtkScrolledWindow* window, GtkPolicyType h, GtkPolicyType v)
{
    const auto name = [](GtkPolicyType p) {
        return p == GTK_POLICY_NEVER ? "never" : p == GTK_POLICY_AUTOMATIC ? "automatic" : "other";
    };
    logCall(std::string("setPolicy(") + widgetName(window) + "," + name(h) + "," + name(v) + ")");
}

void scrolledWindowSetMaxContentHeight(GtkScrolledWindow* window, gint height)
{
    logCall(std::string("setMaxContentHeight(") + widgetName(window) + "," + std::to_string(height) + ")");
}

void scrolledWindowSetPropagateNaturalWidth(GtkScrolledWindow* window, gboolean on)
{
    logCall(std::string("propagateNaturalWidth(") + widgetName(window) + "," + std::to_string(on) + ")");
}

void scrolledWindowSetPropagateNaturalHeight(GtkScrolledWindow* window, gboolean on)
{
    logCall(std::string("propagateNaturalHeight(") + widgetName(window) + "," + std::to_string(on) + ")");
}

// Hands back its argument as GObject does, so a caller may use the result in place of the object.
gpointer objectRef(gpointer object)
{
    logCall(std::string("ref(") + widgetName(object) + ")");
    return object;
}

void objectUnref(gpointer object)
{
    logCall(std::string("unref(") + widgetName(object) + ")");
}

void containerRemove(GtkContainer* container, GtkWidget* widget)
{
    logCall(std::string("remove(") + widgetName(container) + "," + widgetName(widget) + ")");
}

void containerAdd(GtkContainer* container, GtkWidget* widget)
{
    logCall(std::string("add(") + widgetName(container) + "," + widgetName(widget) + ")");
}

void widgetShow(GtkWidget* widget)
{
    logCall(std::string("show(") + widgetName(widget) + ")");
}

void dialogSetDefaultResponse(GtkDialog* dialog, gint response)
{
    logCall(std::string("setDefaultResponse(") + widgetName(dialog) + "," +
            (response == GTK_RESPONSE_OK ? "ok" : std::to_string(response)) + ")");
}

gint dialogRun(GtkDialog* dialog)
{
    logCall(std::string("dialogRun(") + widgetName(dialog) + ")");
    // Answers at once as if OK had been pressed; no main loop runs, so the test cannot hang here.
    return GTK_RESPONSE_OK;
}

void widgetDestroy(GtkWidget* widget)
{
    logCall(std::string("widgetDestroy(") + widgetName(widget) + ")");
}

// How many events are still waiting. eventsPending reads it and mainIteration takes one off, so a
// loop that drains GTK ends after the two that SetUp puts there.
int pendingEvents;

gboolean eventsPending()
{
    // Left out of the log on purpose of counting: the number of mainIteration lines already tells
    // how long the loop ran.
    return pendingEvents > 0;
}

gboolean mainIteration()
{
    logCall("mainIteration");
    --pendingEvents;
    return FALSE;
}

// Filled by position, so the order must match the members of GtkCalls. Some neighbours share a
// signature, such as containerRemove and containerAdd or eventsPending and mainIteration, and
// swapping those would still compile.
const GtkCalls recordingGtk = {initCheck,
                               messageDialogNew,
                               windowSetTitle,
                               messageDialogGetMessageArea,
                               containerGetChildren,
                               listFree,
                               labelSetLineWrap,
                               labelSetLineWrapMode,
                               labelSetMaxWidthChars,
                               displayGetDefault,
                               displayGetPrimaryMonitor,
                               displayGetMonitor,
                               monitorGetWorkarea,
                               scrolledWindowNew,
                               scrolledWindowSetPolicy,
                               scrolledWindowSetMaxContentHeight,
                               scrolledWindowSetPropagateNaturalWidth,
                               scrolledWindowSetPropagateNaturalHeight,
                               objectRef,
                               objectUnref,
                               containerRemove,
                               containerAdd,
                               widgetShow,
                               dialogSetDefaultResponse,
                               dialogRun,
                               widgetDestroy,
                               eventsPending,
                               mainIteration};

// The calls that put the label into a scrolled window of at most maxHeight pixels, after the
// monitor calls that found the height.
std::vector<std::string> scrolledLabel(std::vector<std::string> monitorCalls, int maxHeight)
{
    std::vector<std::string> calls = {"scrolledWindowNew(null)", "setPolicy(scroller,never,automatic)"};
    calls.insert(calls.end(), monitorCalls.begin(), monitorCalls.end());
    // The order of the move matters. Taking the label out of the area drops the area's reference,
    // which could destroy it, so the label is referenced first and released once the scroller
    // holds it.
    const std::vector<std::string> rest = {"setMaxContentHeight(scroller," + std::to_string(maxHeight) + ")",
                                           "propagateNaturalWidth(scroller,1)",
                                           "propagateNaturalHeight(scroller,1)",
                                           "ref(label)",
                                           "remove(area,label)",
                                           "add(scroller,label)",
                                           "unref(label)",
                                           "add(area,scroller)",
                                           "show(scroller)"};
    calls.insert(calls.end(), rest.begin(), rest.end());
    return calls;
}

class GtkDialogTest : public ::testing::Test {
protected:
    // Also called by hand at the top of each case in the loops below, so every case starts with an
    // empty log and two waiting events.
    void SetUp() override
    {
        callLog().clear();
        displayPresent = true;
        pendingEvents = 2;
    }
};

// U+FFFD, the replacement character, in UTF-8.
const std::string fffd = "\xEF\xBF\xBD";

TEST_F(GtkDialogTest, GtkReceivesTheTextUnchangedAsTheArgumentOfPlainPercentS)
{
    const std::string longest(errorTextSize, 'w');
    // In the invalid UTF-8 case E9 and C3 begin sequences that the next byte does not continue, so
    // each becomes one U+FFFD, while the space and the "(" after them are kept. The four-byte
    // sequence at the end is valid and passes unchanged.
    struct Case {
        const char* what;
        std::string text, received;
    } cases[] = {
        {"format directives", "%s%s%n%x %d%%", "%s%s%n%x %d%%"},
        {"markup", "<b>bold</b> &amp; <span foreground='red'>x</span>",
         "<b>bold</b> &amp; <span foreground='red'>x</span>"},
        {"invalid UTF-8", "caf\xE9 \xC3(\xF0\x9F\x8E\xAE", "caf" + fffd + " " + fffd + "(\xF0\x9F\x8E\xAE"},
        {"a whole buffer with no NUL", longest, longest},
    };
    for (const Case& c : cases) {
        SetUp();
        const GuardedBytes text(c.text);
        showGtkMessage(&recordingGtk, "Tessival", text.data(), text.size());
        // The whole log is compared, so an extra, missing or misplaced call fails too. The
        // children list is freed once the label is set up and before the label is moved.
        std::vector<std::string> expected = {"initCheck",
                                             "messageDialogNew(null,1,3,1,%s," + c.received + ")",
                                             "windowSetTitle(dialog,Tessival)",
                                             "messageDialogGetMessageArea(dialog)",
                                             "containerGetChildren(area)",
                                             "labelSetLineWrap(label,1)",
                                             "labelSetLineWrapMode(label,word-char)",
                                             "labelSetMaxWidthChars(label," + std::to_string(messageWidthChars) + ")",
                                             "listFree(children)"};
        for (const std::string& call : scrolledLabel({"primaryMonitor", "workarea(primary)"}, 370))
            expected.push_back(call);
        // The two iterations come after the destroy: GTK needs its events handled for the window
        // to leave the screen.
        for (const char* call : {"setDefaultResponse(dialog,ok)", "dialogRun(dialog)", "widgetDestroy(dialog)",
                                 "mainIteration", "mainIteration"})
            expected.push_back(call);
        EXPECT_EQ(callLog(), expected) << c.what;
    }
}

TEST_F(GtkDialogTest, TextScrollsBeyondHalfTheWorkAreaOfTheMonitorItOpensOn)
{
    // The limit is half the height in whole pixels: 1000 gives 500 and 577 gives 288. With no
    // monitor there is no work area to ask for, so the third case logs no workarea call; a height
    // of 0 would halve to 0, and the fallback is used instead.
    struct Case {
        const char* what;
        bool primary, first;
        int workarea;
        std::vector<std::string> monitorCalls;
        int maxHeight;
    } cases[] = {
        {"the primary monitor", true, true, 1000, {"primaryMonitor", "workarea(primary)"}, 500},
        {"no primary: the first", false, true, 577, {"primaryMonitor", "monitor(0)", "workarea(first)"}, 288},
        {"no monitor at all", false, false, 0, {"primaryMonitor", "monitor(0)"}, fallbackMessageHeight},
        {"an empty work area", true, true, 0, {"primaryMonitor", "workarea(primary)"}, fallbackMessageHeight},
    };
    for (const Case& c : cases) {
        SetUp();
        // These follow SetUp, which does not touch them, so each case sets all three.
        hasPrimary = c.primary;
        hasFirst = c.first;
        workareaHeight = c.workarea;
        const std::string lines(500, '\n');
        showGtkMessage(&recordingGtk, "Tessival", lines.data(), lines.size());
        const std::vector<std::string> calls = callLog();
        const auto start = std::find(calls.begin(), calls.end(), "listFree(children)");
        // Must stop the test here, because start + 1 below would step past the end of the log.
        ASSERT_NE(start, calls.end()) << c.what;
        const auto end = std::find(start, calls.end(), "setDefaultResponse(dialog,ok)");
        EXPECT_EQ(std::vector<std::string>(start + 1, end), scrolledLabel(c.monitorCalls, c.maxHeight)) << c.what;
    }
    hasPrimary = hasFirst = true;
    workareaHeight = 740;
}

TEST_F(GtkDialogTest, TheRepairedTextGoesToStandardErrorWithTheDialogOrWithoutOne)
{
    // A dialog is expected only with both GTK and a display; the text on standard error is the
    // same in all three cases.
    struct Case {
        bool gtkLoaded, display, dialog;
    } cases[] = {{false, false, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SetUp();
        displayPresent = c.display;
        ::testing::internal::CaptureStderr();
        // The six bytes are c, a, f, E9, % and n. The "%n" has to come out as written, which shows
        // that the text is not used as a format on this path either.
        showGtkMessage(c.gtkLoaded ? &recordingGtk : nullptr, "Tessival", "caf\xE9%n", 6);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tessival: caf" + fffd + "%n\n")
            << "GTK " << c.gtkLoaded << ", display " << c.display;
        const std::vector<std::string>& calls = callLog();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "dialogRun(dialog)"), c.dialog ? 1 : 0);
        if (!c.gtkLoaded) {
            // With a null table not even initCheck may be called.
            EXPECT_EQ(calls, std::vector<std::string>{});
        }
    }
}

}  // namespace

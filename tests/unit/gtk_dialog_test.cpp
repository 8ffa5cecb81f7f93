// The GTK message dialog driven through recording stand-ins for the GTK calls it makes: the
// exact text GTK receives and how (always the "%s" format with the text as its argument, so
// nothing in the text is read as a directive or as markup), the text repaired to UTF-8, the
// label wrapped by word and character within a width, and standard error without a display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdarg.h>
#include <string.h>

#include <string>
#include <vector>

#include "call_log.h"
#include "guarded_bytes.h"
#include "tessival/game_stub.h"
#include "platform/gtk_dialog.h"

namespace {

using ::testing::ElementsAre;

// Stand-in widgets: only their addresses are used.
int dialogWidget, areaWidget, labelWidget;
GList messageAreaChildren = {&labelWidget, nullptr, nullptr};
bool displayPresent = true;

const char* widgetName(const void* widget)
{
    return widget == &dialogWidget ? "dialog" : widget == &areaWidget ? "area" : widget == &labelWidget ? "label" : "?";
}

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
    std::string line = "messageDialogNew(" + std::string(parent ? "parent" : "null") + "," + std::to_string(flags) +
                       "," + std::to_string(type) + "," + std::to_string(buttons) + "," + (format ? format : "null");
    if (format && strcmp(format, "%s") == 0) {
        va_list args;
        va_start(args, format);
        line += std::string(",") + va_arg(args, const char*);
        va_end(args);
    }
    logCall(line + ")");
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

GList* containerGetChildren(GtkContainer* container)
{
    logCall(std::string("containerGetChildren(") + widgetName(container) + ")");
    return &messageAreaChildren;
}

void listFree(GList* list)
{
    logCall(list == &messageAreaChildren ? "listFree(children)" : "listFree(?)");
}

void labelSetLineWrap(GtkLabel* label, gboolean wrap)
{
    logCall(std::string("labelSetLineWrap(") + widgetName(label) + "," + std::to_string(wrap) + ")");
}

void labelSetLineWrapMode(GtkLabel* label, PangoWrapMode mode)
{
    logCall(std::string("labelSetLineWrapMode(") + widgetName(label) + "," +
            (mode == PANGO_WRAP_WORD_CHAR ? "word-char" : std::to_string(mode)) + ")");
}

void labelSetMaxWidthChars(GtkLabel* label, gint chars)
{
    logCall(std::string("labelSetMaxWidthChars(") + widgetName(label) + "," + std::to_string(chars) + ")");
}

gint dialogRun(GtkDialog* dialog)
{
    logCall(std::string("dialogRun(") + widgetName(dialog) + ")");
    return GTK_RESPONSE_OK;
}

void widgetDestroy(GtkWidget* widget)
{
    logCall(std::string("widgetDestroy(") + widgetName(widget) + ")");
}

int pendingEvents;

gboolean eventsPending()
{
    return pendingEvents > 0;
}

gboolean mainIteration()
{
    logCall("mainIteration");
    --pendingEvents;
    return FALSE;
}

const GtkCalls recordingGtk = {
    initCheck,     messageDialogNew, windowSetTitle,       messageDialogGetMessageArea, containerGetChildren,
    listFree,      labelSetLineWrap, labelSetLineWrapMode, labelSetMaxWidthChars,       dialogRun,
    widgetDestroy, eventsPending,    mainIteration};

class GtkDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        callLog().clear();
        displayPresent = true;
        pendingEvents = 2;
    }
};

const std::string fffd = "\xEF\xBF\xBD";

TEST_F(GtkDialogTest, GtkReceivesTheTextUnchangedAsTheArgumentOfPlainPercentS)
{
    const std::string longest(errorTextSize, 'w');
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
        EXPECT_THAT(callLog(), ElementsAre("initCheck", "messageDialogNew(null,1,3,1,%s," + c.received + ")",
                                           "windowSetTitle(dialog,Tessival)", "messageDialogGetMessageArea(dialog)",
                                           "containerGetChildren(area)", "labelSetLineWrap(label,1)",
                                           "labelSetLineWrapMode(label,word-char)",
                                           "labelSetMaxWidthChars(label," + std::to_string(messageWidthChars) + ")",
                                           "listFree(children)", "dialogRun(dialog)", "widgetDestroy(dialog)",
                                           "mainIteration", "mainIteration"))
            << c.what;
    }
}

TEST_F(GtkDialogTest, WithoutGtkOrADisplayTheRepairedTextGoesToStandardError)
{
    for (bool gtkLoaded : {false, true}) {
        SetUp();
        displayPresent = false;
        ::testing::internal::CaptureStderr();
        showGtkMessage(gtkLoaded ? &recordingGtk : nullptr, "Tessival", "caf\xE9%n", 6);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tessival: caf" + fffd + "%n\n");
        EXPECT_EQ(callLog(), gtkLoaded ? std::vector<std::string>{"initCheck"} : std::vector<std::string>{});
    }
}

}  // namespace

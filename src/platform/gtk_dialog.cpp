// gtk_dialog.cpp: the GTK 3 message dialog; see gtk_dialog.h.
#include "platform/gtk_dialog.h"

#include <dlfcn.h>
#include <stdio.h>

#include <string>

#include "platform/utf8.h"

namespace {

template <typename Fn>
bool lookUp(void* library, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(dlsym(library, name));
    return fn != nullptr;
}

// The tallest the text may be shown: a share of the work area of the monitor the dialog will
// most likely open on.
int maxMessageHeight(const GtkCalls& gtk)
{
    GdkDisplay* display = gtk.displayGetDefault();
    GdkMonitor* monitor = display ? gtk.displayGetPrimaryMonitor(display) : nullptr;
    if (!monitor && display)
        monitor = gtk.displayGetMonitor(display, 0);
    if (!monitor)
        return fallbackMessageHeight;
    GdkRectangle area = {};
    gtk.monitorGetWorkarea(monitor, &area);
    return area.height > 0 ? area.height * messageHeightPercent / 100 : fallbackMessageHeight;
}

// The label moves into a scrolled window of its natural size up to the bound, so a text of
// hundreds of lines scrolls instead of making the dialog taller than the screen.
void boundMessageHeight(const GtkCalls& gtk, GtkWidget* area, GtkWidget* label)
{
    GtkContainer* box = reinterpret_cast<GtkContainer*>(area);
    GtkWidget* scroller = gtk.scrolledWindowNew(nullptr, nullptr);
    GtkScrolledWindow* scrolled = reinterpret_cast<GtkScrolledWindow*>(scroller);
    gtk.scrolledWindowSetPolicy(scrolled, GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk.scrolledWindowSetMaxContentHeight(scrolled, maxMessageHeight(gtk));
    gtk.scrolledWindowSetPropagateNaturalWidth(scrolled, TRUE);
    gtk.scrolledWindowSetPropagateNaturalHeight(scrolled, TRUE);
    // The box holds the only reference to the label: it is kept across the move.
    gtk.objectRef(label);
    gtk.containerRemove(box, label);
    gtk.containerAdd(reinterpret_cast<GtkContainer*>(scroller), label);
    gtk.objectUnref(label);
    gtk.containerAdd(box, scroller);
    gtk.widgetShow(scroller);
}

// The dialog's own label, the first child of its message area. GtkMessageDialog wraps it by
// word only, so a long word without spaces made the dialog wider than the screen.
void wrapMessage(const GtkCalls& gtk, GtkWidget* dialog)
{
    // Plain casts: GTK's checked-cast macros call into GObject, which is not linked.
    GtkWidget* area = gtk.messageDialogGetMessageArea(reinterpret_cast<GtkMessageDialog*>(dialog));
    if (!area)
        return;
    GList* children = gtk.containerGetChildren(reinterpret_cast<GtkContainer*>(area));
    if (children && children->data) {
        GtkLabel* label = static_cast<GtkLabel*>(children->data);
        gtk.labelSetLineWrap(label, TRUE);
        gtk.labelSetLineWrapMode(label, PANGO_WRAP_WORD_CHAR);
        gtk.labelSetMaxWidthChars(label, messageWidthChars);
    }
    GtkWidget* label = children ? static_cast<GtkWidget*>(children->data) : nullptr;
    gtk.listFree(children);
    if (label)
        boundMessageHeight(gtk, area, label);
}

}  // namespace

bool loadGtk(GtkCalls& gtk)
{
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    // GTK is never unloaded: its libraries register exit handlers of their own. g_list_free
    // is GLib's, g_object_ref and g_object_unref GObject's and gdk_* GDK's, all found through
    // GTK's own dependencies.
    return lookUp(library, "gtk_init_check", gtk.initCheck) &&
           lookUp(library, "gtk_message_dialog_new", gtk.messageDialogNew) &&
           lookUp(library, "gtk_window_set_title", gtk.windowSetTitle) &&
           lookUp(library, "gtk_message_dialog_get_message_area", gtk.messageDialogGetMessageArea) &&
           lookUp(library, "gtk_container_get_children", gtk.containerGetChildren) &&
           lookUp(library, "g_list_free", gtk.listFree) &&
           lookUp(library, "gtk_label_set_line_wrap", gtk.labelSetLineWrap) &&
           lookUp(library, "gtk_label_set_line_wrap_mode", gtk.labelSetLineWrapMode) &&
           lookUp(library, "gtk_label_set_max_width_chars", gtk.labelSetMaxWidthChars) &&
           lookUp(library, "gdk_display_get_default", gtk.displayGetDefault) &&
           lookUp(library, "gdk_display_get_primary_monitor", gtk.displayGetPrimaryMonitor) &&
           lookUp(library, "gdk_display_get_monitor", gtk.displayGetMonitor) &&
           lookUp(library, "gdk_monitor_get_workarea", gtk.monitorGetWorkarea) &&
           lookUp(library, "gtk_scrolled_window_new", gtk.scrolledWindowNew) &&
           lookUp(library, "gtk_scrolled_window_set_policy", gtk.scrolledWindowSetPolicy) &&
           lookUp(library, "gtk_scrolled_window_set_max_content_height", gtk.scrolledWindowSetMaxContentHeight) &&
           lookUp(library, "gtk_scrolled_window_set_propagate_natural_width",
                  gtk.scrolledWindowSetPropagateNaturalWidth) &&
           lookUp(library, "gtk_scrolled_window_set_propagate_natural_height",
                  gtk.scrolledWindowSetPropagateNaturalHeight) &&
           lookUp(library, "g_object_ref", gtk.objectRef) && lookUp(library, "g_object_unref", gtk.objectUnref) &&
           lookUp(library, "gtk_container_remove", gtk.containerRemove) &&
           lookUp(library, "gtk_container_add", gtk.containerAdd) &&
           lookUp(library, "gtk_widget_show", gtk.widgetShow) &&
           lookUp(library, "gtk_dialog_set_default_response", gtk.dialogSetDefaultResponse) &&
           lookUp(library, "gtk_dialog_run", gtk.dialogRun) &&
           lookUp(library, "gtk_widget_destroy", gtk.widgetDestroy) &&
           lookUp(library, "gtk_events_pending", gtk.eventsPending) &&
           lookUp(library, "gtk_main_iteration", gtk.mainIteration);
}

void showGtkMessage(const GtkCalls* gtk, const char* caption, const char* text, size_t length)
{
    // GTK takes UTF-8 only; a message in another encoding still shows, marked where it was not.
    const std::string message = validUtf8(text, length);
    // On the terminal too, dialog or not: whoever started the host from one reads it there,
    // and a dialog behind other windows is easily missed.
    fprintf(stderr, "%s: %s\n", caption, message.c_str());
    fflush(stderr);
    if (!gtk || !gtk->initCheck(nullptr, nullptr))
        return;
    // "%s" keeps the text plain: GTK would read markup or format directives in it otherwise.
    GtkWidget* dialog =
        gtk->messageDialogNew(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", message.c_str());
    gtk->windowSetTitle(reinterpret_cast<GtkWindow*>(dialog), caption);
    wrapMessage(*gtk, dialog);
    // The scrolled text may take the focus from the button: Return still answers the dialog.
    gtk->dialogSetDefaultResponse(reinterpret_cast<GtkDialog*>(dialog), GTK_RESPONSE_OK);
    gtk->dialogRun(reinterpret_cast<GtkDialog*>(dialog));
    gtk->widgetDestroy(dialog);
    // Let GTK take the window off the screen before the process goes on to end.
    while (gtk->eventsPending())
        gtk->mainIteration();
}

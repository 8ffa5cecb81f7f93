// gtk_dialog.h: the message box on Linux, a GTK 3 dialog, with GTK reached through a table of
// its entry points.
//
// GTK is loaded only when there is a message to show: linking it would add some seventy
// libraries and about 10 ms to every start for a dialog that most runs never show. The table
// is also the seam through which a test sees exactly what GTK is given.
#ifndef TESSIVAL_GTK_DIALOG_H
#define TESSIVAL_GTK_DIALOG_H

#include <stddef.h>

#include <gtk/gtk.h>

// The few GTK entry points the dialog needs; the types come from GTK's own header, so a
// mismatch fails to compile.
struct GtkCalls {
    decltype(&gtk_init_check) initCheck;
    decltype(&gtk_message_dialog_new) messageDialogNew;
    decltype(&gtk_window_set_title) windowSetTitle;
    decltype(&gtk_message_dialog_get_message_area) messageDialogGetMessageArea;
    decltype(&gtk_container_get_children) containerGetChildren;
    decltype(&g_list_free) listFree;
    decltype(&gtk_label_set_line_wrap) labelSetLineWrap;
    decltype(&gtk_label_set_line_wrap_mode) labelSetLineWrapMode;
    decltype(&gtk_label_set_max_width_chars) labelSetMaxWidthChars;
    decltype(&gdk_display_get_default) displayGetDefault;
    decltype(&gdk_display_get_primary_monitor) displayGetPrimaryMonitor;
    decltype(&gdk_display_get_monitor) displayGetMonitor;
    decltype(&gdk_monitor_get_workarea) monitorGetWorkarea;
    decltype(&gtk_scrolled_window_new) scrolledWindowNew;
    decltype(&gtk_scrolled_window_set_policy) scrolledWindowSetPolicy;
    decltype(&gtk_scrolled_window_set_max_content_height) scrolledWindowSetMaxContentHeight;
    decltype(&gtk_scrolled_window_set_propagate_natural_width) scrolledWindowSetPropagateNaturalWidth;
    decltype(&gtk_scrolled_window_set_propagate_natural_height) scrolledWindowSetPropagateNaturalHeight;
    decltype(&g_object_ref) objectRef;
    decltype(&g_object_unref) objectUnref;
    decltype(&gtk_container_remove) containerRemove;
    decltype(&gtk_container_add) containerAdd;
    decltype(&gtk_widget_show) widgetShow;
    decltype(&gtk_dialog_set_default_response) dialogSetDefaultResponse;
    decltype(&gtk_dialog_run) dialogRun;
    decltype(&gtk_widget_destroy) widgetDestroy;
    decltype(&gtk_events_pending) eventsPending;
    decltype(&gtk_main_iteration) mainIteration;
};

// The widest a line of the message grows, in characters, before it wraps: well inside the
// narrowest screen the game's own window fits on.
constexpr int messageWidthChars = 50;

// The tallest the message's text is shown, as a share of the screen's work area: a longer
// text scrolls, so the dialog and its button stay on the screen.
constexpr int messageHeightPercent = 50;
// The height used when GTK names no monitor.
constexpr int fallbackMessageHeight = 400;

// Fills gtk from libgtk-3.so.0; false when the library or one of the calls is missing.
bool loadGtk(GtkCalls& gtk);

// Shows text (length bytes, not necessarily NUL-terminated) in a modal error dialog titled
// caption and returns once it is dismissed. The text is made valid UTF-8 and shown as plain
// text, wrapped to at most messageWidthChars, by word and, within a long word, by character,
// and scrolled when it is taller than messageHeightPercent of the screen's work area.
// "caption: text" goes to standard error first, dialog or not; with no GTK (gtk null) or no
// display it is all there is.
void showGtkMessage(const GtkCalls* gtk, const char* caption, const char* text, size_t length);

#endif

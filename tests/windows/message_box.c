/*
 * The message box of a child's fatal end, as the parent finds it among the
 * child's windows and reads it: its caption, its text, its buttons and
 * icons, and whether a window owns it.
 */
#include <stdio.h>
#include <string.h>

#include "windows/host.h"

/* Finds a process's message box from outside and judges it in two steps. read_box passes this
   structure through EnumWindows to find the window, then fills a message_box from it and its child
   controls; check_box later compares that copy with the fatal message, without touching the
   window. The parent can therefore poll read_box until the box is up, press OK, and check what it
   read after the child has ended. */
typedef struct box_search {
  DWORD process;
  HWND found;
} box_search;

/* TRUE goes on to the next window and FALSE ends the search, so the first match is kept. "#32770"
   is the system's window class for dialogs, message boxes included. */
static BOOL CALLBACK find_box(HWND window, LPARAM param) {
  box_search *search = (box_search *)param;
  DWORD process = 0;
  char cls[16];
  GetWindowThreadProcessId(window, &process);
  if (process != search->process || !IsWindowVisible(window)) return TRUE;
  if (!GetClassNameA(window, cls, sizeof cls) || strcmp(cls, "#32770") != 0) return TRUE;
  search->found = window;
  return FALSE;
}

static BOOL CALLBACK count_controls(HWND control, LPARAM param) {
  message_box *box = (message_box *)param;
  char cls[16];
  if (!GetClassNameA(control, cls, sizeof cls)) return TRUE;
  if (lstrcmpiA(cls, "Button") == 0 && IsWindowVisible(control)) {
    ++box->buttons;
    /* With several visible buttons the last one's text stays; check_box also wants a count of 1,
       so the text is then that of the only button. */
    GetWindowTextA(control, box->button, sizeof box->button);
  } else if (lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
             SendMessageA(control, STM_GETICON, 0, 0) != 0) {
    /* A static control of the icon style counts only if it really holds an icon. */
    ++box->icons;
  }
  return TRUE;
}

int read_box(DWORD process, message_box *box) {
  box_search search = {process, NULL};
  EnumWindows(find_box, (LPARAM)&search);
  if (!search.found) return 0;
  memset(box, 0, sizeof *box);
  box->window = search.found;
  /* 0xFFFF is the control ID of a message box's text. While the text is still empty the result is
     0, and the caller tries again. */
  if (!GetDlgItemTextA(search.found, 0xFFFF, box->text, sizeof box->text)) return 0;
  GetWindowTextA(search.found, box->caption, sizeof box->caption);
  box->owned = GetWindow(search.found, GW_OWNER) != NULL;
  EnumChildWindows(search.found, count_controls, (LPARAM)box);
  return 1;
}

const char *check_box(const message_box *box, int code) {
  static char detail[256];
  char want[32];
  const char *address;
  int i;
  /* The code is padded to three places: 5 gives two spaces before the digit, and 216 gives none. */
  snprintf(want, sizeof want, "Runtime error %3d at ", code);
  address = box->text + strlen(want);
  /* The prefix is compared first; only after a match does address point just behind it, at what
     must be exactly 8 upper-case hexadecimal digits. */
  if (strncmp(box->text, want, strlen(want)) != 0 || strlen(address) != 8) goto wrong;
  for (i = 0; i < 8; ++i)
    if (!strchr("0123456789ABCDEF", address[i])) goto wrong;
  if (strcmp(box->caption, "Error") != 0) return "the caption is not \"Error\"";
  if (box->buttons != 1 || strcmp(box->button, "OK") != 0) return "the box has not one OK button";
  if (box->icons != 0) return "the box shows an icon";
  if (box->owned) return "the box has an owner window";
  return NULL;
wrong:
  snprintf(detail, sizeof detail, "the box says \"%s\"", box->text);
  return detail;
}

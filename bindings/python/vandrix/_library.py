"""Finds and loads the library, and turns the host's strings into its bytes.

The library is, in this order: the file that the environment variable
VANDRIX_LIBRARY names; the one beside this file (where a wheel that
carries it puts it); the one that the system's search finds by name
(vandrix.dll, libvandrix.so.1, libvandrix.so, libvandrix.dylib, then what
ctypes.util.find_library finds, which on Windows searches PATH).
"""
import ctypes
import ctypes.util
import os
import struct
import sys

ENVIRONMENT = "VANDRIX_LIBRARY"

if os.name == "nt":
    NAMES = ["vandrix.dll"]
elif sys.platform == "darwin":
    NAMES = ["libvandrix.dylib", "libvandrix.1.dylib"]
else:
    NAMES = ["libvandrix.so.1", "libvandrix.so"]

# The 32-bit DLL's exports are stdcall, which ctypes calls through WinDLL;
# a CDLL there would leave the stack unbalanced, and since Python 3.8
# nothing says so. Every other build has one calling convention.
LOADER = ctypes.WinDLL if os.name == "nt" and struct.calcsize("P") == 4 else ctypes.CDLL


def _where(dll, name):
    """The file that the system loaded for a name, where dladdr tells it."""
    if os.name == "nt":
        buffer = ctypes.create_unicode_buffer(32768)
        if ctypes.windll.kernel32.GetModuleFileNameW(ctypes.c_void_p(dll._handle), buffer, len(buffer)):
            return buffer.value
        return name

    class DlInfo(ctypes.Structure):
        _fields_ = [("dli_fname", ctypes.c_char_p), ("dli_fbase", ctypes.c_void_p),
                    ("dli_sname", ctypes.c_char_p), ("dli_saddr", ctypes.c_void_p)]

    try:
        dladdr = ctypes.CDLL(None).dladdr
    except (OSError, AttributeError):
        return name
    dladdr.argtypes = (ctypes.c_void_p, ctypes.POINTER(DlInfo))
    info = DlInfo()
    if dladdr(ctypes.cast(dll.Save, ctypes.c_void_p), ctypes.byref(info)) and info.dli_fname:
        return os.fsdecode(info.dli_fname)
    return name


def load():
    """Returns the loaded library, its path, and how it was found."""
    explicit = os.environ.get(ENVIRONMENT)
    if explicit:
        return LOADER(explicit), os.path.abspath(explicit), "environment"
    here = os.path.dirname(os.path.abspath(__file__))
    for name in NAMES:
        path = os.path.join(here, name)
        if os.path.isfile(path):
            return LOADER(path), path, "package"
    found = ctypes.util.find_library("vandrix")
    for name in NAMES + ([found] if found else []):
        try:
            dll = LOADER(name)
        except OSError:
            continue
        return dll, _where(dll, name), "system"
    raise OSError(f"vandrix: no library found: set {ENVIRONMENT} to the path of "
                  f"{NAMES[0]}, put it beside {here}, or where the system finds libraries")


# The encoding that SetTextEncoding chose last, which the next Create or
# Open starts its document with, and that of the document being written.
_chosen = 1251
_document = 1251


def chose_encoding(code_page):
    global _chosen
    _chosen = ctypes.c_int32(code_page).value


def started_document():
    global _document
    _document = _chosen


def _codec(code_page):
    return "utf-8" if code_page == 65001 else f"cp{code_page}"


def _terminated(data):
    if b"\0" in data:
        raise ValueError("vandrix: a string passed to the library holds a zero byte, where it would end")
    return data


def text(value, starts):
    """A box's text or a font name: bytes as they are, None as a null
    pointer, str in the code page of the document (or UTF-8)."""
    if value is None:
        return None
    if isinstance(value, str):
        value = value.encode(_codec(_chosen if starts else _document))
    return _terminated(bytes(value))


def file_name(value, starts):
    """A file name: also a path object. In UTF-8 it is encoded so; in a code
    page Windows reads it in its own ANSI code page, and elsewhere it is the
    name's bytes, as os.fsencode makes them."""
    if value is None:
        return None
    value = os.fspath(value)
    if isinstance(value, str):
        if (_chosen if starts else _document) == 65001:
            value = value.encode("utf-8")
        elif os.name == "nt":
            value = value.encode("mbcs")
        else:
            value = os.fsencode(value)
    return _terminated(bytes(value))

"""A keyboard and a pointer that stay plugged into a wlroots compositor, for
`wayland.Sway`: a minimal Wayland client speaking the virtual keyboard and
virtual pointer protocols over the compositor's socket.

wtype makes a keyboard of its own for each call and removes it when the call
ends, so a client binds that keyboard only after the seat gains it: keys sent
at once are lost, and a key held across calls cannot exist. sway's own
`seat - cursor` commands reach no client while the seat has no pointer. One
long-lived device of each kind, with a standard US keymap, has neither
problem. Every action ends with a round trip, so the compositor has handled
it when the call returns.
"""

import array
import os
import socket
import struct
import time

# Evdev key codes of the keys the tests press.
KEYS = {
    "Escape": 1, "Return": 28, "space": 57, "Left": 105, "Right": 106, "Up": 103, "Down": 108,
    "minus": 12, "Shift": 42,
    **{c: code for c, code in zip("qwertyuiop", range(16, 26))},
    **{c: code for c, code in zip("asdfghjkl", range(30, 39))},
    **{c: code for c, code in zip("zxcvbnm", range(44, 51))},
}
# Characters typed with Shift held, and the key that types them.
SHIFTED = {"_": "minus"}
SHIFT_MASK = 1
BTN_LEFT = 0x110

KEYMAP = b"""xkb_keymap {
    xkb_keycodes { include "evdev+aliases(qwerty)" };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols { include "pc+us+inet(evdev)" };
};
"""


def _string(text):
    data = text.encode() + b"\0"
    return struct.pack("=I", len(data)) + data + b"\0" * (-len(data) % 4)


class Devices:
    """A virtual keyboard and pointer on the compositor at that socket path."""

    def __init__(self, socket_path, width, height):
        self.width = width
        self.height = height
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.connect(socket_path)
        self._next_id = 2
        self._buffer = b""
        self._globals = {}
        self._start = time.monotonic()
        registry = self._new_id()
        self._send(1, 1, struct.pack("=I", registry))  # wl_display.get_registry
        self._registry = registry
        self.roundtrip()
        wanted = ("wl_seat", "zwp_virtual_keyboard_manager_v1", "zwlr_virtual_pointer_manager_v1")
        missing = [name for name in wanted if name not in self._globals]
        if missing:
            raise RuntimeError(f"the compositor offers no {', '.join(missing)}")
        seat = self._bind("wl_seat", 1)
        keyboards = self._bind("zwp_virtual_keyboard_manager_v1", 1)
        pointers = self._bind("zwlr_virtual_pointer_manager_v1", 1)
        self._keyboard = self._new_id()
        self._send(keyboards, 0, struct.pack("=II", seat, self._keyboard))
        self._pointer = self._new_id()
        self._send(pointers, 0, struct.pack("=II", seat, self._pointer))
        self._send_keymap()
        self.roundtrip()

    def close(self):
        self._socket.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _new_id(self):
        self._next_id += 1
        return self._next_id - 1

    def _send(self, obj, opcode, args=b"", fds=()):
        message = struct.pack("=II", obj, ((8 + len(args)) << 16) | opcode) + args
        ancillary = [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", fds))] if fds else []
        self._socket.sendmsg([message], ancillary)

    def _bind(self, interface, version):
        new = self._new_id()
        self._send(self._registry, 0,
                   struct.pack("=I", self._globals[interface]) + _string(interface) + struct.pack("=II", version, new))
        return new

    def _send_keymap(self):
        fd = os.memfd_create("keymap")
        try:
            os.write(fd, KEYMAP + b"\0")
            self._send(self._keyboard, 0, struct.pack("=II", 1, len(KEYMAP) + 1), fds=[fd])  # XKB_V1
        finally:
            os.close(fd)

    def roundtrip(self, timeout=10):
        """Waits until the compositor has handled everything sent so far."""
        callback = self._new_id()
        self._send(1, 0, struct.pack("=I", callback))  # wl_display.sync
        self._socket.settimeout(timeout)
        while True:
            while len(self._buffer) < 8 or len(self._buffer) < (struct.unpack_from("=I", self._buffer, 4)[0] >> 16):
                chunk = self._socket.recv(65536)
                if not chunk:
                    raise RuntimeError("the compositor closed the connection")
                self._buffer += chunk
            obj, word = struct.unpack_from("=II", self._buffer)
            size, opcode = word >> 16, word & 0xFFFF
            body, self._buffer = self._buffer[8:size], self._buffer[size:]
            if obj == 1 and opcode == 0:  # wl_display.error
                _, code, length = struct.unpack_from("=III", body)
                raise RuntimeError(f"Wayland error {code}: {body[12:12 + length - 1].decode()}")
            if obj == self._registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("=II", body)
                self._globals.setdefault(body[8:8 + length - 1].decode(), name)
            if obj == callback:
                return

    def _time(self):
        return int((time.monotonic() - self._start) * 1000) & 0xFFFFFFFF

    def _key(self, code, pressed):
        self._send(self._keyboard, 1, struct.pack("=III", self._time(), code, 1 if pressed else 0))

    def _modifiers(self, depressed):
        self._send(self._keyboard, 2, struct.pack("=IIII", depressed, 0, 0, 0))

    def keydown(self, name):
        self._key(KEYS[name], True)
        self.roundtrip()

    def keyup(self, name):
        self._key(KEYS[name], False)
        self.roundtrip()

    def key(self, *names):
        """Presses and releases each key in turn."""
        for name in names:
            self.keydown(name)
            self.keyup(name)

    def type(self, text, delay=0.03):
        """Types the text key by key, with Shift where a character needs it."""
        for char in text:
            name = SHIFTED.get(char, char)
            shifted = char in SHIFTED
            if shifted:
                self._key(KEYS["Shift"], True)
                self._modifiers(SHIFT_MASK)
            self._key(KEYS[name], True)
            self._key(KEYS[name], False)
            if shifted:
                self._key(KEYS["Shift"], False)
                self._modifiers(0)
            self.roundtrip()
            time.sleep(delay)

    def mousemove(self, x, y):
        """Puts the pointer on output pixel (x, y)."""
        self._send(self._pointer, 1, struct.pack("=IIIII", self._time(), x, y, self.width, self.height))
        self._send(self._pointer, 4)  # frame
        self.roundtrip()

    def click(self, x, y):
        """Moves the pointer to output pixel (x, y) and clicks the left button."""
        self.mousemove(x, y)
        for pressed in (1, 0):
            self._send(self._pointer, 2, struct.pack("=III", self._time(), BTN_LEFT, pressed))
            self._send(self._pointer, 4)
            self.roundtrip()
